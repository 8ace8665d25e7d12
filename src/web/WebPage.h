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

// The URL's query as command-line arguments: `?autoplay&seed=3&levels=2&trace&dump-prefs`
// gives `--autoplay --seed 3 --levels 2 --trace - --dump-prefs`. Only options that make sense
// in a page are taken (autoplay, seed, levels, fps, frames, seconds, trace, dump-prefs,
// dev-aids); another one gives `error` naming it and an empty list.
[[nodiscard]] std::vector<std::string> QueryArguments(std::string& error);

// Shows `text` on the page over the canvas (errors, and why progress is not kept); also in the
// console. Lines add up.
void ShowMessage(const std::string& text);

// Mounts the data folder and fills it from IndexedDB, then calls DfWebStart(kept) with whether
// the browser keeps files (0 in a private window, or where IndexedDB is refused: the folder is
// then in memory only). Returns at once; the page goes on with that call.
void MountDataFolder();
// Copies the data folder to IndexedDB (asynchronous; one copy at a time, and a request during
// a copy runs after it). Does nothing when the folder is not kept.
void SaveDataFolder();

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
