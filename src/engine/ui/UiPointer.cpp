#include "engine/ui/UiPointer.h"

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiHitTest.h"
#include "engine/ui/UiLayout.h"

namespace df {
namespace {

// The button the held press began on; a handle, so a destroyed button reads as none.
Ref<Button> pressedButton;

}  // namespace

void UiPointer::Release() {
  if (Button* b = pressedButton.Get()) b->pressed_ = false;
  pressedButton.Reset();
}

void UiPointer::Route(World& world, bool layoutFirst) {
  if (layoutFirst) UiLayout::Update(world);
  const Vec2 at = Input::PointerPosition();
  if (Input::PointerDown()) {
    Release();
    if (Button* b = UiHitTest::ButtonAt(world, at, false)) {
      b->pressed_ = true;
      pressedButton = b;
    }
  }
  // A slider follows the finger for as long as the press that began on it is held.
  if (Button* b = pressedButton.Get(); b && Input::PointerHeld()) {
    if (Slider* slider = b->gameObject().GetComponent<Slider>()) slider->DragTo(at.x);
  }
  if (Input::KeyDown(Key::Submit)) {
    if (Button* b = UiHitTest::SubmitButton(world, false)) b->Click();
  }
  if (Input::PointerUp()) {
    Button* began = pressedButton.Get();
    Release();
    if (began && UiHitTest::ButtonAt(world, at, false) == began) began->Click();
  }
}

void UiPointer::Reset() { Release(); }

}  // namespace df
