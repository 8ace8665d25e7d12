#pragma once
// A filled rectangle on a UI object: a sprite (texture) or a plain colour, optionally filled
// only in part (a progress bar) and with rounded corners. Drawn by the renderer in the object's
// RectTransform rectangle; its colour is tinted by a Button on the same object and its alpha
// multiplied by every FadeGroup above it (UiDrawList works these out).
//
// A raycast-target image takes presses: a press on it reaches the nearest Button at or above
// its object, or nothing, so an image over a button blocks that button.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiRect.h"

namespace df {

enum class FillMethod { None, Horizontal, Vertical };

class Image : public Component {
 public:
  std::shared_ptr<const Texture> sprite;  // null: a plain colour
  Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};     // RGBA in [0, 1]
  FillMethod fillMethod = FillMethod::None;
  int fillOrigin = 0;       // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top
  float fillAmount = 1.0f;  // the drawn fraction, read clamped to [0, 1]
  bool raycastTarget = true;
  float cornerRadius = 0.0f;  // reference units; 0 = square corners

  // The fill fraction in [0, 1] (a NaN reads as 0); 1 when fillMethod is None.
  [[nodiscard]] float ClampedFillAmount() const noexcept;
  // The drawn part of `rect` (screen pixels) and its sprite coordinates (u right, v down, the
  // whole sprite is 0..1): the fill cut along its direction from its origin.
  struct Filled {
    UiRect rect;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // (u0, v0) at the upper-left corner of rect
  };
  [[nodiscard]] Filled FilledPart(const UiRect& rect) const noexcept;

  // Sizes the RectTransform to the sprite's pixels (one reference unit per pixel) and pins its
  // anchors together at anchorMin so the size is the size. No sprite or no RectTransform: no
  // change.
  void SetNativeSize();

  [[nodiscard]] bool ReceivesUpdates() const noexcept override { return false; }
};

}  // namespace df
