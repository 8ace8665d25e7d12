// The browser program: the game in a page. main() reads the options from the URL's query,
// makes the WebGL2 canvas and mounts the data folder (IndexedDB); once the folder is filled,
// DfWebStart opens the session and hands the frames to the browser: each animation frame steps
// the same FrameRunner the desktop and headless loops use. While the page is hidden no frame
// is stepped, so game time stands still. The store's file is copied to IndexedDB after a frame
// that wrote (at most once a second), when the page is hidden or left, and at the end.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <memory>
#include <string>
#include <variant>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/FrameRunner.h"
#include "app/Session.h"
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiHitTest.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/Localization.h"
#include "game/flow/Settings.h"
#include "web/WebCanvas.h"
#include "web/WebGamepad.h"
#include "web/WebInput.h"
#include "web/WebPage.h"

namespace df::web {
namespace {

// Longest frame time handed to the game, in seconds (a hitch does not throw it forward), the
// shortest, and the least time between two copies of the store to IndexedDB, in milliseconds.
constexpr float kMaxFrameTime = 0.1f;
constexpr float kMinFrameTime = 1e-4f;
constexpr double kSaveEveryMs = 1000.0;

struct Page {
  app::Options options;
  std::unique_ptr<WebCanvas> canvas;
  std::unique_ptr<app::Session> session;
  std::unique_ptr<app::FrameRunner> runner;
  double lastFrameMs = 0;
  bool clockStopped = true;  // the next frame is the first, or the first after a hidden page
  bool visible = true;       // the page is shown
  bool shown = true;         // ... and, on a phone, upright: the player can see the game
  bool sideways = false;     // a phone held sideways: the game waits under a sign
  bool soundOnHold = false;  // the sound output was held for a hidden page: go on after a frame
  std::uint64_t savedFrames = 0;
  double lastSaveMs = -kSaveEveryMs;
  bool ended = false;
};
Page* gPage = nullptr;  // lives until the page goes

void SaveIfWritten(bool now) {
  Page& p = *gPage;
  if (!p.session || p.options.scratchStore) return;
  const std::uint64_t written = p.session->store().framesWritten();
  if (written == p.savedFrames) return;
  const double ms = emscripten_get_now();
  if (!now && ms - p.lastSaveMs < kSaveEveryMs) return;
  p.savedFrames = written;
  p.lastSaveMs = ms;
  SaveDataFolder();
}

void End() {
  Page& p = *gPage;
  if (p.ended) return;
  p.ended = true;
  emscripten_cancel_main_loop();
  int code = p.runner ? p.runner->Finish() : app::kExitFailure;
  if (p.runner && p.runner->exitCode()) p.session->FrameFailed();
  code = p.session->Close(code);
  SaveIfWritten(true);
  p.runner.reset();
  p.session.reset();
  PublishEnd(code);
}

// Whether the player can see the game changed. Not seen, the sound is held at once (a phone
// runs no more frames for a hidden page, so the game would only hold it when shown again), the
// clock stops, the finger is lifted, and the store is written out and copied.
void SetShown(bool shown) {
  Page& p = *gPage;
  Application::SetFocused(shown);
  if (shown == p.shown) return;
  p.shown = shown;
  if (shown) {
    p.soundOnHold = true;
    return;
  }
  p.clockStopped = true;
  p.soundOnHold = false;
  SuspendSound();
  WebInput::Lift();
  if (!p.session) return;
  p.session->store().Flush();
  SaveIfWritten(true);
  RetryFailedSave();
}

void Frame() {
  Page& p = *gPage;
  const double now = emscripten_get_now();
  p.canvas->Fit();
  if (p.canvas->sideways() != p.sideways) {
    p.sideways = p.canvas->sideways();
    ShowUprightSign(p.sideways);
  }
  SetShown(p.visible && !p.sideways);
  // Unseen, no frame runs; but the first one is drawn, so a page opened sideways shows the
  // game under its sign.
  if (!Application::focused() && p.runner->frame() > 0) {
    p.clockStopped = true;
    return;
  }
  if (p.runner->Done()) {
    End();
    return;
  }
  // The first frame after a hidden page lasts one nominal frame: the time the page was away
  // is not game time.
  float dt = p.clockStopped ? 1.0f / 60.0f : static_cast<float>((now - p.lastFrameMs) / 1000.0);
  p.clockStopped = false;
  p.lastFrameMs = now;
  WebGamepad::Poll(dt, WebInput::held());
  p.runner->Step(std::clamp(dt, kMinFrameTime, kMaxFrameTime));
  PublishFrame(p.runner->frame(), Time::frameTime());
  if (p.soundOnHold) {
    // After the frame, which has paused what the game pauses for a look away (a run): only
    // then may the output go on, or a paused run would sound for a moment.
    p.soundOnHold = false;
    ResumeSound();
  }
  SaveIfWritten(false);
  if (p.runner->Done()) End();
}

void ShowError(std::string_view message) { ShowMessage(std::string(message)); }

}  // namespace
}  // namespace df::web

using namespace df;

// The data folder is mounted (`kept`: IndexedDB keeps it): opens the session and starts the
// frames.
extern "C" EMSCRIPTEN_KEEPALIVE void DfWebStart(int kept) {
  web::Page& p = *web::gPage;
  if (!kept) {
    web::ShowMessage("this browser does not keep files (a private window?): the game plays on, "
                     "but progress will not be kept");
  }
  int code = app::kExitOk;
  p.session = app::Session::Open(p.options, code);
  if (!p.session) {  // --dump-prefs printed the store, or the data files are bad
    web::PublishEnd(code);
    return;
  }
  p.runner = std::make_unique<app::FrameRunner>(p.options, p.session->engine(), app::FrameRunner::Clock::Real);
  if (!p.runner->Begin()) {
    web::End();
    return;
  }
  p.runner->SetDrawTarget(p.canvas.get(), true);
  web::UseVibration();
  Log::Info("language: " + game::Settings::language());
  emscripten_set_main_loop(web::Frame, 0, 0);
}

// The page was hidden (or left) or shown again.
extern "C" EMSCRIPTEN_KEEPALIVE void DfWebSetVisible(int visible) {
  web::Page& p = *web::gPage;
  p.visible = visible != 0;
  web::SetShown(p.visible && !p.sideways);
}

// Where the UI object `name` is on the page, in CSS pixels: out = {x, y, width, height} from
// the top-left. 0 when there is no such object with a rectangle. For the page's tests.
extern "C" EMSCRIPTEN_KEEPALIVE int DfWidgetRect(const char* name, float* out) {
  World* world = World::Current();
  GameObject* object = world ? world->Find(name) : nullptr;
  const RectTransform* rect = object ? object->GetComponent<RectTransform>() : nullptr;
  if (!rect || !web::gPage->canvas) return 0;
  UiLayout::Update(*world);
  const UiRect r = rect->ScreenRect();
  const Vec4 area = web::gPage->canvas->gameAreaCss();
  const float f = area.z / static_cast<float>(std::max(1, Input::screenWidth()));
  out[0] = area.x + r.x * f;
  out[1] = area.y + (static_cast<float>(Input::screenHeight()) - r.yMax()) * f;
  out[2] = r.width * f;
  out[3] = r.height * f;
  return 1;
}

// The buttons a press would reach now, in CSS pixels from the page's top-left: up to `most`
// of {x, y, width, height} in `out`; returns how many. For the page's notices, which keep off
// them, and its tests.
extern "C" EMSCRIPTEN_KEEPALIVE int DfButtonRects(float* out, int most) {
  World* world = World::Current();
  if (!world || !web::gPage->canvas) return 0;
  UiLayout::Update(*world);
  const Vec4 area = web::gPage->canvas->gameAreaCss();
  const float f = area.z / static_cast<float>(std::max(1, Input::screenWidth()));
  const float height = static_cast<float>(Input::screenHeight());
  int n = 0;
  for (Button* button : world->FindObjectsOfType<Button>()) {
    if (n >= most) break;
    if (!button->isActiveAndEnabled() || !button->IsInteractable()) continue;
    const auto* rect = button->GetComponent<RectTransform>();
    if (!rect) continue;
    const UiRect r = rect->ScreenRect();
    if (UiHitTest::ButtonAt(*world, r.center(), /*layoutFirst=*/false) != button) continue;
    float* o = out + 4 * n++;
    o[0] = area.x + r.x * f;
    o[1] = area.y + (height - r.yMax()) * f;
    o[2] = r.width * f;
    o[3] = r.height * f;
  }
  return n;
}

// The game area in CSS pixels: out = {x, y, width, height} from the page's top-left; 0 before
// the canvas is made.
extern "C" EMSCRIPTEN_KEEPALIVE int DfGameArea(float* out) {
  if (!web::gPage || !web::gPage->canvas) return 0;
  const Vec4 area = web::gPage->canvas->gameAreaCss();
  out[0] = area.x;
  out[1] = area.y;
  out[2] = area.z;
  out[3] = area.w;
  return 1;
}

int main() {
  web::gPage = new web::Page();
  web::Page& p = *web::gPage;
  Log::SetErrorSink(web::ShowError);
  std::string error;
  const auto args = web::QueryArguments();
  auto parsed = app::ParseCommandLine(args);
  if (auto* bad = std::get_if<app::ParseError>(&parsed)) {
    web::ShowMessage(bad->message);
    web::PublishEnd(app::kExitBadInput);
    return 0;
  }
  p.options = std::get<app::Options>(parsed);
  p.options.dataDir = web::kDataFolder;
  // A bot the player did not play never changes their progress: it plays on a store in memory.
  if (p.options.autoplay) p.options.scratchStore = true;
  if (!p.options.traceFile.empty()) Trace::Open(p.options.traceFile);
  Application::SetHeadless(false);
  // The game speaks the browser's language until the player chooses one.
  if (!p.options.headless) game::Settings::SetSystemLanguage(Localization::FromLocale(web::BrowserLanguage()));
  // Browsers start sound only after a user gesture: the first touch or click opens it.
  Audio::SetDeviceMode(p.options.headless ? AudioDeviceMode::Never : AudioDeviceMode::OnUserGesture);
  if (!p.options.dumpPrefs) {
    p.canvas = web::WebCanvas::Create(error);
    if (!p.canvas) {
      web::ShowMessage(error);
      web::PublishEnd(app::kExitFailure);
      return 0;
    }
    web::WebInput::Install(*p.canvas);
  }
  web::FollowVisibility();
  web::MountDataFolder();  // continues in DfWebStart
  return 0;
}
