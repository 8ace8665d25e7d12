#include "web/WebPage.h"

#include <emscripten.h>

#include <cstdlib>
#include <string_view>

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

EM_JS(void, DfShowMessage, (const char* text), {
  const line = UTF8ToString(text);
  console.error("dudeforge: " + line);
  const box = document.getElementById("message");
  if (!box) return;
  const p = document.createElement("p");
  p.textContent = line;
  box.appendChild(p);
  box.hidden = false;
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
  FS.syncfs(true, function(error) { start(!error); });
});

EM_JS(void, DfSaveData, (), {
  if (!Module.dfDataKept) return;
  const sync = Module.dfSync || (Module.dfSync = {busy: false, again: false});
  if (sync.busy) { sync.again = true; return; }
  sync.busy = true;
  const run = function() {
    FS.syncfs(false, function(error) {
      if (error) console.error("dudeforge: progress cannot be saved in this browser: " + error);
      if (sync.again) { sync.again = false; run(); } else { sync.busy = false; }
    });
  };
  run();
});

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

EM_JS(void, DfPublishEnd, (int code), {
  const state = window.dudeforge || (window.dudeforge = {});
  state.done = true;
  state.code = code;
});

EM_JS(int, DfHasVibration, (), { return typeof navigator.vibrate === "function" ? 1 : 0; });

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

// Options a page may set; each takes a value unless it is a flag.
struct QueryOption {
  std::string_view name;
  bool takesValue;
};
constexpr QueryOption kQueryOptions[] = {
    {"autoplay", false}, {"seed", true},     {"levels", true},      {"fps", true},       {"frames", true},
    {"seconds", true},   {"trace", false},   {"dump-prefs", false}, {"dev-aids", false},
    {"daily", true},
};

// %XX and '+' of a query component.
std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::strtol(std::string(text.substr(i + 1, 2)).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> QueryArguments(std::string& error) {
  char* raw = DfQueryString();
  std::string_view query(raw);
  std::vector<std::string> args;
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view part = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (part.empty()) continue;
    const std::size_t eq = part.find('=');
    const std::string name = Unescape(part.substr(0, eq));
    const QueryOption* option = nullptr;
    for (const QueryOption& o : kQueryOptions) {
      if (o.name == name) option = &o;
    }
    if (!option) {
      error = "the page has no option \"" + name + "\"";
      args.clear();
      break;
    }
    args.push_back("--" + name);
    if (name == "trace") {
      args.emplace_back("-");  // trace lines go to the console
    } else if (option->takesValue) {
      args.push_back(eq == std::string_view::npos ? std::string() : Unescape(part.substr(eq + 1)));
    }
  }
  std::free(raw);
  return args;
}

void ShowMessage(const std::string& text) { DfShowMessage(text.c_str()); }
void MountDataFolder() { DfMountData(kDataFolder); }
void SaveDataFolder() { DfSaveData(); }
void PublishFrame(long long frames, double gameTime) { DfPublishFrame(static_cast<double>(frames), gameTime); }
void PublishEnd(int code) { DfPublishEnd(code); }

void UseVibration() {
  if (DfHasVibration()) Haptics::SetMotor(&Vibrate);
}

std::string BrowserLanguage() {
  char* text = DfBrowserLanguage();
  std::string out(text ? text : "");
  std::free(text);
  return out;
}

}  // namespace df::web
