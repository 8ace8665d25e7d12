#include "app/App.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Backend.h"
#include "app/BackendModule.h"
#include "app/DesktopRun.h"
#include "app/FrameRunner.h"
#include "app/LevelReport.h"
#include "app/Session.h"
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/ui/Localization.h"
#include "game/flow/GameFeel.h"
#include "game/flow/Settings.h"

namespace df::app {
namespace {

// Game time the headless demo lasts when nobody is watching and no limit is given.
constexpr double kDemoSeconds = 60.0;
// The desktop window's size at start, in points (portrait 9:16).
constexpr int kWindowWidth = 540;
constexpr int kWindowHeight = 960;

// The headless loop: fixed frame times, as fast as the machine goes. Frames are drawn
// offscreen only when a screenshot is due.
int RunHeadless(const Options& o, Session& session) {
  FrameRunner runner(o, session.engine(), FrameRunner::Clock::Fixed);
  if (!runner.Begin()) return runner.Finish();
  std::unique_ptr<DrawTarget> target;
  if (!o.screenshots.empty()) {
    std::string error;
    if (Backend* backend = BackendModule::Load(error)) {
      target = backend->OpenOffscreen(Input::screenWidth(), Input::screenHeight(), error);
    }
    if (!target) {
      Log::Error("--screenshot: cannot draw offscreen: " + error);
      (void)runner.Finish();
      return kExitFailure;
    }
    runner.SetDrawTarget(target.get(), false);
  }
  LevelReport report;
  while (!runner.Done()) {
    runner.Step();
    if (o.reportLevels) report.AfterFrame();
  }
  if (runner.exitCode()) session.FrameFailed();
  return runner.Finish();
}

// The language of the system's locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, first set first),
// as a code ("es"); "" when none names one.
std::string SystemLanguage() {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    std::string code = Localization::FromLocale(value);
    if (!code.empty()) return code;
  }
  return {};
}

}  // namespace

bool DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

int Run(const Options& options) {
  Options o = options;
  if (o.verbose) Log::SetStderrLevel(LogLevel::Detail);
  if (!o.traceFile.empty() && !Trace::Open(o.traceFile)) {
    std::fprintf(stderr, "dudeforge: --trace: cannot create %s\n", o.traceFile.c_str());
    return kExitBadInput;
  }
  // A screenshot goes into a folder that is there already: a mistyped path is a bad
  // argument, as for the trace file, not a new folder.
  for (const Screenshot& shot : o.screenshots) {
    const std::filesystem::path folder = std::filesystem::path(shot.file).parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
      std::fprintf(stderr, "dudeforge: --screenshot: cannot create %s\n", shot.file.c_str());
      return kExitBadInput;
    }
  }
  std::unique_ptr<DesktopWindow> window;
  if (!o.headless && !o.dumpPrefs) {
    std::string error;
    if (DisplayAvailable()) {
      // The window and GL libraries are loaded only here, when a window is wanted.
      if (Backend* backend = BackendModule::Load(error)) window = backend->OpenWindow(kWindowWidth, kWindowHeight, error);
      if (!window) Log::Error("cannot open the game window: " + error);
    }
    if (!window) {
      Log::Info(std::string(DisplayAvailable() ? "no game window" : "no display found") +
                ": running headless with the autopilot demo, on a scratch store (your "
                "progress is left as it is)");
      o.autoplay = true;
      o.scratchStore = true;
      o.reportLevels = true;
      // Nobody is watching: stop after the default stretch unless told how long to play.
      if (!o.frames && !o.seconds && o.levels == 0) o.seconds = kDemoSeconds;
      o.headless = true;
    }
  }
  Application::SetHeadless(o.headless);
  // A bot's run keeps the player's save out of it unless it is told where to play.
  if (o.autoplay && o.dataDir.empty()) o.scratchStore = true;
  // Headless runs never open a sound device (the cues still reach the trace), nor does a look
  // at the store.
  Audio::SetDeviceMode(o.headless || o.dumpPrefs ? AudioDeviceMode::Never : AudioDeviceMode::AtOnce);
  game::GameFeel::SetDevAids(o.devAids);
  // A player's window speaks the system's language until they choose one; headless runs stay
  // in English so that the same input gives the same run on any machine.
  if (!o.headless) game::Settings::SetSystemLanguage(SystemLanguage());

  int code = kExitOk;
  std::unique_ptr<Session> session = Session::Open(o, code);
  if (!session) return code;
  code = window ? RunDesktop(o, *session, *window) : RunHeadless(o, *session);
  code = session->Close(code);
  Audio::Reset();
  return code;
}

}  // namespace df::app
