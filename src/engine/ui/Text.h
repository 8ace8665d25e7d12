#pragma once
// A text label on a UI object: its string, colour, size and alignment inside the object's
// RectTransform. It shows the string in the player's language (Localization::Translate) at
// the player's text size (SetScale). A text that the scale makes larger than its rectangle
// is laid out smaller, just enough to fit it, so a larger size never leaves a box. The layout (glyph quads in screen pixels) is computed here and kept until the
// text, font, size or rectangle changes, so asking for it every frame is cheap.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/TextLayout.h"

namespace df {

class Text : public Component {
 public:
  std::string text;                             // UTF-8
  Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};           // RGBA in [0, 1]
  float fontSize = 48.0f;                       // reference units per em
  TextAlignment alignment = TextAlignment::UpperLeft;
  std::string font;                             // asset path; empty = the default font
  bool bold = false;                            // with the default font: the bold face
  // A text wider than its rectangle is laid out smaller, just enough to fit the width (a
  // counter whose number grows, a label whose word is long); narrower text keeps its size.
  bool shrinkToFit = false;

  // The glyph quads for the current fields and the object's laid-out rectangle (screen
  // pixels; the size scaled by the canvas). Recomputed only when something it depends on
  // changed since the last call. Valid until the next call or until the Text is destroyed.
  [[nodiscard]] const TextLayout& Layout();

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }

  // The size the last Layout used, in screen pixels per em (after any shrinking to fit).
  [[nodiscard]] float shownPixelSize() const noexcept { return shownSize_; }

  // Every text's size is multiplied by `scale` (the player's text size; 1 by default).
  static void SetScale(float scale) noexcept;
  [[nodiscard]] static float scale() noexcept;

 private:
  TextLayout layout_;
  bool cached_ = false;
  std::string cachedText_;
  std::string cachedFont_;
  bool cachedBold_ = false;
  bool cachedShrink_ = false;
  float cachedPixelSize_ = 0.0f;
  std::uint32_t cachedGeneration_ = 0;
  float shownSize_ = 0.0f;
  TextAlignment cachedAlignment_ = TextAlignment::UpperLeft;
  UiRect cachedRect_;
};

}  // namespace df
