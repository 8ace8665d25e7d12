#pragma once
// What the game asks of the page around it (src/web/site/index.html): the options in the
// URL's query, messages shown over the canvas, the state the page and its tests read
// (window.dudeforge), the data folder kept in IndexedDB, and the phone's vibration motor.
//
// Threads: the page has one; everything here runs on it.

#include <string>
#include <vector>

namespace df::web {

// The data folder inside the browser's file system, an IndexedDB-backed mount.
inline constexpr const char* kDataFolder = "/data";

// The URL's query as command-line arguments (app/PageQuery.h); what it skips is one warning in
// the console.
[[nodiscard]] std::vector<std::string> QueryArguments();

// Shows `text` on the page as a notice (errors, and why progress is not kept); also in the
// console. Notices add up; they sit where the game has no button and never take a touch.
void ShowMessage(const std::string& text);

// Mounts the data folder and fills it from IndexedDB, then calls DfWebStart(kept) with whether
// the browser keeps files (0 in a private window, or where IndexedDB is refused: the folder is
// then in memory only). Returns at once; the page goes on with that call.
void MountDataFolder();
// Copies the data folder to IndexedDB (asynchronous; one copy at a time, and a request during
// a copy runs after it). Does nothing when the folder is not kept. A copy that fails is said
// on the page and made again at the next request.
void SaveDataFolder();
// Makes the copy again if the last one failed (the page is being hidden or left).
void RetryFailedSave();

// Calls DfWebSetVisible(visible) now and on every change of the page's visibility.
void FollowVisibility();
// Shows or hides the "turn your phone upright" sign over the game.
void ShowUprightSign(bool on);
// Holds the sound output itself (the browser's audio contexts), and lets it go on. Resuming
// also wakes a context the browser stopped by itself (a call, the phone locked); outside a
// touch the browser may refuse, so the page's touches ask again.
void SuspendSound();
void ResumeSound();

// Publishes the run's state to window.dudeforge: frames run, game seconds, and on the first
// call that the first frame is drawn (`ready`, `firstFrameMs`).
void PublishFrame(long long frames, double gameTime);
// window.dudeforge.done and .code: the run ended.
void PublishEnd(int code);

// The browser's preferred language ("es-ES"), "" when it names none.
[[nodiscard]] std::string BrowserLanguage();

// Installs the phone's vibration motor for Haptics where the browser has the Vibration API.
void UseVibration();

}  // namespace df::web
