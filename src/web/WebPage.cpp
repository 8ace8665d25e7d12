#include "web/WebPage.h"

#include <emscripten.h>

#include <cstdlib>
#include <string_view>
#include <utility>

#include "app/PageQuery.h"
#include "engine/services/Haptics.h"

namespace df::web {
namespace {

// The page's query string ("?autoplay&seed=3"), as a malloc'd string the caller frees.
EM_JS(char*, DfQueryString, (), {
  const text = window.location.search || "";
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});

// navigator.language as a malloc'd string the caller frees.
EM_JS(char*, DfBrowserLanguage, (), {
  const text = (navigator.languages && navigator.languages[0]) || navigator.language || "";
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});

EM_JS(void, DfWarn, (const char* text), { console.warn(UTF8ToString(text)); });

EM_JS(void, DfShowMessage, (const char* key, const char* text), {
  const line = UTF8ToString(text);
  console.error("dudeforge: " + line);
  const state = window.dudeforge;
  if (state && state.notice) state.notice(key ? UTF8ToString(key) : null, line);
});

EM_JS(void, DfMountData, (const char* folder), {
  const path = UTF8ToString(folder);
  try { FS.mkdir(path); } catch (e) {}
  const start = function(kept) { Module.dfDataKept = kept; _DfWebStart(kept ? 1 : 0); };
  if (typeof indexedDB === "undefined" || !indexedDB) { start(false); return; }
  try {
    FS.mount(IDBFS, {}, path);
  } catch (e) {
    start(false);
    return;
  }
  Module.dfDataFolder = path;
  FS.syncfs(true, function(error) { start(!error); });
});

// Copies the data folder into IndexedDB, where the folder's mount keeps its files (one record
// a file or folder, keyed by its path). The files are read at once, between two frames, so the
// copy is the folder as the game left it after a frame: a store file and its log from the same
// moment, never a file listed now and read after the game has removed it. One transaction
// writes the copy and drops the records of files gone since: all of it is kept, or none.
// One copy runs at a time; a request during a copy makes another one after it. A copy that
// fails is said on the page (the browser's storage is full, or why not) and made again at the
// next request, and at once when the page is hidden or left; the notice goes once a copy is
// kept. The first request asks the browser to keep the site's storage (navigator.storage.persist).
EM_JS(void, DfSaveData, (int onlyIfFailed), {
  if (!Module.dfDataKept) return;
  const sync = Module.dfSync || (Module.dfSync = {busy: false, again: false, failed: false, asked: false});
  if (onlyIfFailed && !sync.failed) return;
  if (!sync.asked) {
    sync.asked = true;
    try {
      if (navigator.storage && navigator.storage.persist) {
        navigator.storage.persist().then(function(kept) {
          if (!kept) console.info("dudeforge: the browser may clear this site's storage when it runs short of space");
        }, function() {});
      }
    } catch (e) {}
  }
  if (sync.busy) { sync.again = true; return; }
  const root = Module.dfDataFolder;
  const snapshot = function() {
    const entries = {};
    const walk = function(dir) {
      for (const name of FS.readdir(dir)) {
        if (name === "." || name === "..") continue;
        const path = dir + "/" + name;
        const stat = FS.stat(path);
        if (FS.isDir(stat.mode)) {
          entries[path] = {timestamp: stat.mtime, mode: stat.mode};
          walk(path);
        } else if (FS.isFile(stat.mode)) {
          entries[path] = {timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path)};
        }
      }
    };
    walk(root);
    return entries;
  };
  const write = function(entries, done) {
    IDBFS.getDB(root, function(error, db) {
      if (error) { done(error); return; }
      let tx;
      try {
        tx = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
      } catch (e) { done(e); return; }
      let finished = false;
      const finish = function(e) { if (!finished) { finished = true; done(e); } };
      tx.oncomplete = function() { finish(null); };
      // A failed request aborts the whole transaction (QuotaExceededError among them).
      tx.onabort = function() { finish(tx.error || new Error("the browser gave up the copy")); };
      const store = tx.objectStore(IDBFS.DB_STORE_NAME);
      try {
        store.getAllKeys().onsuccess = function(event) {
          for (const key of event.target.result) {
            if (typeof key === "string" && key.startsWith(root + "/") && !(key in entries)) store.delete(key);
          }
        };
        for (const path of Object.keys(entries).sort()) store.put(entries[path], path);
      } catch (e) {
        try { tx.abort(); } catch (ignored) {}
        finish(e);
      }
    });
  };
  const reason = function(e) {
    if (e && e.name === "QuotaExceededError") return "the browser's storage is full";
    if (e && e.name && e.message) return e.name + ": " + e.message;
    return String(e);
  };
  const run = function() {
    sync.busy = true;
    let entries;
    try {
      entries = snapshot();
    } catch (e) {
      finished(e);
      return;
    }
    write(entries, finished);
  };
  const finished = function(error) {
    if (error) {
      sync.failed = true;
      const line = "progress cannot be saved: " + reason(error) + " (the game plays on and tries again)";
      console.error("dudeforge: " + line);
      if (window.dudeforge && window.dudeforge.notice) window.dudeforge.notice("storage", line);
    } else if (sync.failed) {
      sync.failed = false;
      console.info("dudeforge: progress is saved again");
      if (window.dudeforge && window.dudeforge.clearNotice) window.dudeforge.clearNotice("storage");
    }
    sync.busy = false;
    if (sync.again) { sync.again = false; run(); }
  };
  run();
});

// The page may create window.dudeforge beforehand to leave an onFirstFrame hook there. The hook
// runs once, before `frames` and `gameTime` are set for that first frame.
EM_JS(void, DfPublishFrame, (double frames, double gameTime), {
  const state = window.dudeforge || (window.dudeforge = {});
  if (!state.ready) {
    state.ready = true;
    state.firstFrameMs = performance.now();
    if (state.onFirstFrame) state.onFirstFrame();
  }
  state.frames = frames;
  state.gameTime = gameTime;
});

// Makes the object itself if needed, since a run can end before any frame, for example on a bad
// query.
EM_JS(void, DfPublishEnd, (int code), {
  const state = window.dudeforge || (window.dudeforge = {});
  state.done = true;
  state.code = code;
});

// The page's visibility, followed from the moment the game's module runs (before it, there
// is nothing to tell).
EM_JS(void, DfFollowVisibility, (), {
  const visible = function() { return document.visibilityState === "visible" ? 1 : 0; };
  document.addEventListener("visibilitychange", function() { _DfWebSetVisible(visible()); });
  window.addEventListener("pagehide", function() { _DfWebSetVisible(0); });
  window.addEventListener("pageshow", function() { _DfWebSetVisible(visible()); });
  _DfWebSetVisible(visible());
});

// The sound's Web Audio contexts (the OpenAL library's, one per open device).
EM_JS(void, DfSoundContexts, (int resume), {
  if (typeof AL === "undefined" || !AL.contexts) return;
  for (const id in AL.contexts) {
    const context = AL.contexts[id] && AL.contexts[id].audioCtx;
    if (!context || context.state === "closed") continue;
    if (!resume && context.state === "running") context.suspend().catch(function() {});
    // "suspended", or "interrupted" (a call, the phone locked): the browser may refuse outside
    // a gesture; the next touch asks again.
    if (resume && context.state !== "running") context.resume().catch(function() {});
  }
});

EM_JS(void, DfShowUpright, (int on), {
  const sign = document.getElementById("upright");
  if (sign) sign.hidden = !on;
});

EM_JS(int, DfHasVibration, (), { return typeof navigator.vibrate === "function" ? 1 : 0; });

// A `c` of 0 marks a single pulse: (8, 0, 0) becomes [8], while (20, 60, 30) is passed whole.
EM_JS(void, DfVibrate, (int a, int b, int c), {
  const pattern = c > 0 ? [a, b, c] : [a];
  try { navigator.vibrate(pattern); } catch (e) {}
});

// Each pulse kind as a short pattern (milliseconds on, off, on): taps for the light kinds,
// a longer buzz for the heavy ones, a double for success and warning, a triple-ish for failure.
void Vibrate(HapticKind kind) {
  switch (kind) {
    case HapticKind::Selection: DfVibrate(8, 0, 0); break;
    case HapticKind::LightImpact: DfVibrate(12, 0, 0); break;
    case HapticKind::SoftImpact: DfVibrate(18, 0, 0); break;
    case HapticKind::MediumImpact: DfVibrate(25, 0, 0); break;
    case HapticKind::RigidImpact: DfVibrate(30, 0, 0); break;
    case HapticKind::HeavyImpact: DfVibrate(45, 0, 0); break;
    case HapticKind::Success: DfVibrate(20, 60, 30); break;
    case HapticKind::Warning: DfVibrate(35, 80, 35); break;
    case HapticKind::Failure: DfVibrate(60, 70, 90); break;
    case HapticKind::None: break;
  }
}

}  // namespace

std::vector<std::string> QueryArguments() {
  char* raw = DfQueryString();
  app::PageQuery query = app::ParsePageQuery(raw);
  std::free(raw);
  if (!query.warning.empty()) DfWarn(("dudeforge: " + query.warning).c_str());
  return std::move(query.args);
}

void ShowMessage(const std::string& text) { DfShowMessage(nullptr, text.c_str()); }
void MountDataFolder() { DfMountData(kDataFolder); }
void SaveDataFolder() { DfSaveData(0); }
void RetryFailedSave() { DfSaveData(1); }
void PublishFrame(long long frames, double gameTime) { DfPublishFrame(static_cast<double>(frames), gameTime); }
void PublishEnd(int code) { DfPublishEnd(code); }

void FollowVisibility() { DfFollowVisibility(); }
void ShowUprightSign(bool on) { DfShowUpright(on ? 1 : 0); }
void SuspendSound() { DfSoundContexts(0); }
void ResumeSound() { DfSoundContexts(1); }

void UseVibration() {
  // Without the API no motor is set, so Vibrate is never called there.
  if (DfHasVibration()) Haptics::SetMotor(&Vibrate);
}

std::string BrowserLanguage() {
  char* text = DfBrowserLanguage();
  std::string out(text ? text : "");
  std::free(text);
  return out;
}

}  // namespace df::web
