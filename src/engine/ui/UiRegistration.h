#pragma once
// Registers the UI components with the component registry, so scenes can use them:
//   Canvas         referenceResolution, sortOrder
//   RectTransform  anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta
//   Text           text, color, fontSize, alignment ("UpperLeft" ... "LowerRight"), font, bold
//   Image          sprite (a texture, see RenderCodecs.h), color, fillMethod ("None",
//                  "Horizontal", "Vertical"), fillOrigin, fillAmount, raycastTarget,
//                  cornerRadius; operation SetNativeSize
//   Button         interactable, onClick (a list of {"target": {"ref": id}, "operation": "Name",
//                  "argument": 3}, argument optional), normalColor, pressedColor, disabledColor
//   FadeGroup      alpha, interactable, blocksRaycasts
// A binding's operation must be one some registered class has, and its target must be set.
// Call once at start-up, on the main thread, before the first scene is loaded.

namespace df {

void RegisterUiComponents();

}  // namespace df
