#pragma once
// The credits panel, opened from the settings panel: who made the game and every part made by
// others that it ships, each with its licence, read from the asset `credits.txt` (one entry per
// line, already short enough for a phone's width). The list is longer than the panel, so the
// panel shows `visibleLines` lines at a time from `first()`: the arrow buttons scroll by a few
// lines (Scroll), a drag on the list scrolls it with the finger, and the Up and Down keys
// scroll by one line. A position line ("lines 1-14 of 60") says where the view is.
//
// The file is read each time the panel opens; one that cannot be read shows a short message in
// place of the list and is logged once, naming the file. Close hides the panel.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df {
class Text;
}  // namespace df

namespace df::game {

class CreditsPanel : public Component {
 public:
  Ref<Text> listText;      // the lines in view
  Ref<Text> positionText;  // where the view is in the list
  std::string file = "credits.txt";
  int visibleLines = 14;

  // The index of the first line in view; always within [0, max(0, lineCount - visibleLines)].
  [[nodiscard]] int first() const noexcept { return first_; }
  [[nodiscard]] int lineCount() const noexcept { return static_cast<int>(lines_.size()); }

  void Open();
  // Moves the view by `lines` (negative: up, towards the start), clamped to the list.
  void Scroll(int lines);
  void Close();

  void OnEnable() override;
  void Update() override;
  // Opened over the pause panel too.
  [[nodiscard]] bool RunsWhilePaused() const noexcept override { return true; }

 private:
  void ScrollTo(int line);
  void Show();

  std::vector<std::string> lines_;
  int first_ = 0;
  bool dragging_ = false;
  float dragStartY_ = 0.0f;
  int dragStartLine_ = 0;
  bool reported_ = false;
};

}  // namespace df::game
