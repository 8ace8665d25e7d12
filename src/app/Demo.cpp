#include "app/Demo.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Prefs.h"

namespace df::app {

void Spinner::Update() { transform().Rotate(axis, degreesPerSecond * Time::deltaTime()); }

void FrameStamp::Update() {
  const auto frame = static_cast<std::int32_t>(Time::frameCount());
  for (int i = 0; i < keys; ++i) Prefs::SetInt(prefix + std::to_string(i), frame);
}

void BootLoader::Start() { StartCoroutine(Load()); }

Task BootLoader::Load() {
  const int next = SceneManager::ActiveScene().buildIndex + 1;
  auto load = SceneManager::LoadSceneAsync(next);
  if (!load) co_return;
  load->allowSceneActivation = false;
  while (!load->isDone()) {
    if (load->progress() >= 0.9f) load->allowSceneActivation = true;
    co_await WaitFrame();
  }
}

void RegisterDemoComponents() {
  Registry::Class<BootLoader>("BootLoader");
  Registry::Class<Spinner>("Spinner")
      .Field("axis", &Spinner::axis)
      .Field("degreesPerSecond", &Spinner::degreesPerSecond);
  Registry::Class<FrameStamp>("FrameStamp")
      .Field("keys", &FrameStamp::keys)
      .Field("prefix", &FrameStamp::prefix);
}

}  // namespace df::app
