/*
 * Splits the credits text into lines whenever the panel is enabled and writes a window of them
 * into the list text. Keys, drags and Scroll all go through ScrollTo, which keeps first_ in range
 * and calls Show only when it changes. OnEnable sets first_ to 0 directly, so it must call Show
 * itself to display freshly read lines.
 */
#include "game/ui/CreditsPanel.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/scene/Assets.h"
#include "engine/ui/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace df::game {
namespace {

// Accepts both \n and \r\n endings. Blank lines between entries stay, but trailing ones are
// dropped so the last view does not end in empty rows.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace

void CreditsPanel::Open() { gameObject().SetActive(true); }

void CreditsPanel::Close() { gameObject().SetActive(false); }

void CreditsPanel::OnEnable() {
  try {
    lines_ = SplitLines(Assets::ReadText(file));
  } catch (const std::exception& e) {
    lines_ = {std::string(Localization::Translate("The credits cannot be shown:")),
              std::string(Localization::Translate("see the file CREDITS."))};
    if (!reported_) Log::Error(e.what());
    reported_ = true;
  }
  first_ = 0;
  dragging_ = false;
  Show();
}

void CreditsPanel::Scroll(int lines) { ScrollTo(first_ + lines); }

void CreditsPanel::ScrollTo(int line) {
  // With 60 lines and 14 visible, last is 46; a list shorter than the view gives 0, which pins it
  // to the top.
  const int last = std::max(0, lineCount() - std::max(1, visibleLines));
  const int clamped = std::clamp(line, 0, last);
  if (clamped == first_) return;
  first_ = clamped;
  Show();
}

void CreditsPanel::Show() {
  const int shown = std::min(std::max(1, visibleLines), lineCount() - first_);
  if (Text* list = listText.Get()) {
    std::string text;
    for (int i = 0; i < shown; ++i) {
      if (i) text += '\n';
      text += lines_[static_cast<std::size_t>(first_ + i)];
    }
    list->text = std::move(text);
  }
  if (Text* position = positionText.Get()) {
    position->text = lineCount() <= visibleLines
                         ? std::string()
                         : Localization::Format("lines {}-{} of {}",
                                                {std::to_string(first_ + 1), std::to_string(first_ + shown),
                                                 std::to_string(lineCount())});
  }
}

void CreditsPanel::Update() {
  if (Input::KeyDown(Key::Up)) Scroll(-1);
  if (Input::KeyDown(Key::Down)) Scroll(1);

  // A drag that starts on the list moves it with the finger: the list's lines follow the
  // pointer up (later lines come into view) or down.
  Text* list = listText.Get();
  if (!list) return;
  const Vec2 pointer = Input::PointerPosition();
  if (Input::PointerDown()) {
    const auto* rect = list->GetComponent<RectTransform>();
    dragging_ = rect && rect->ScreenRect().Contains(pointer);
    dragStartY_ = pointer.y;
    dragStartLine_ = first_;
  }
  // The release frame still counts, so the finger's last movement is applied before dragging_ is
  // cleared below.
  if (dragging_ && (Input::PointerHeld() || Input::PointerUp())) {
    const TextLayout& layout = list->Layout();
    const float lineHeight = layout.lineCount > 0 ? layout.bounds.height / static_cast<float>(layout.lineCount) : 0.0f;
    if (lineHeight > 0.0f) {
      ScrollTo(dragStartLine_ + static_cast<int>(std::lround((pointer.y - dragStartY_) / lineHeight)));
    }
  }
  if (!Input::PointerHeld()) dragging_ = false;
}

}  // namespace df::game
