#include "engine/ui/NoticeBanner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Notices.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace df {

void NoticeBanner::Start() {
  if (panel && remaining_ <= 0.0f) panel->SetActive(false);
}

void NoticeBanner::Update() {
  if (remaining_ > 0.0f) {
    remaining_ -= Time::deltaTime();
    if (remaining_ > 0.0f) return;
    remaining_ = 0.0f;
    if (panel) panel->SetActive(false);
  }
  if (Notices::Empty()) return;
  const auto message = Notices::Take();
  if (label) label->text = *message;
  if (panel) panel->SetActive(true);
  // At least one frame, so a zero or negative setting still shows the message.
  remaining_ = seconds > 0.0f ? seconds : 1e-6f;
}

}  // namespace df
