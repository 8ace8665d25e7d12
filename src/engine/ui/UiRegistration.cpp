/*
 * Tells the Registry which UI classes exist, under which names their fields and operations are
 * known, and how the UI's own value types are read from JSON. RegisterUiComponents ties each name
 * to a member pointer. The codec for ButtonBinding works in two steps: Parse checks the JSON at
 * once and returns a function that fills the binding later, when object references can be
 * resolved. Since Parse looks operations up in the Registry, the classes that offer them must be
 * registered before bindings are parsed.
 */
#include "engine/ui/UiRegistration.h"

#include "engine/render/Texture.h"
#include "engine/ui/Font.h"

#include <string>

#include "engine/render/RenderCodecs.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/NoticeBanner.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace df {

// Only this file registers the UI classes, so the names need to be seen only here.
template <>
inline const EnumNames EnumNamesOf<TextAlignment> = {
    {"UpperLeft", 0},  {"UpperCenter", 1}, {"UpperRight", 2},
    {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
    {"LowerLeft", 6},  {"LowerCenter", 7}, {"LowerRight", 8}};
// The numbers repeat the enumerators' values by hand, so reordering the enum means changing them
// here too. The specialisation has to stand before the registration code that uses the type.
template <>
inline const EnumNames EnumNamesOf<FillMethod> = {{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}};

// {"target": {"ref": id}, "operation": "Name", "argument": 3}; the argument may be left out.
template <>
struct FieldCodec<ButtonBinding> {
  static std::string TypeName() { return "button binding"; }
  // Throws FieldError with a message naming the offending key, so a bad binding is reported while
  // the data is read and not when the button is clicked.
  static codec::Apply<ButtonBinding> Parse(const nlohmann::json& j, ParseContext& ctx) {
    if (!j.is_object()) {
      codec::Expected("{\"target\": {\"ref\": id}, \"operation\": \"Name\", \"argument\": n}", j);
    }
    // Refusing unknown keys catches misspellings: "arguments" would otherwise be ignored and leave
    // the argument at 0.
    for (const auto& [key, value] : j.items()) {
      if (key != "target" && key != "operation" && key != "argument") {
        throw FieldError("unknown key " + codec::Quote(key) +
                         " in a binding; expected target, operation, argument");
      }
    }
    // The contains test must come first, because operator[] on a const JSON object may not be used
    // with a missing key. An explicit null counts as missing.
    if (!j.contains("target") || j["target"].is_null()) {
      throw FieldError("a binding needs a target object: \"target\": {\"ref\": id}");
    }
    if (!j.contains("operation") || !j["operation"].is_string()) {
      throw FieldError("a binding needs \"operation\": the name of an operation, got " +
                       (j.contains("operation") ? codec::Describe(j["operation"]) : "nothing"));
    }
    const std::string operation = j["operation"].get<std::string>();
    // Asks whether some registered class has the operation, not whether the target does: the
    // target is still an unresolved reference at this point.
    if (!Registry::HasOperation(operation)) {
      throw FieldError("no registered class has an operation " + codec::Quote(operation));
    }
    int argument = 0;
    if (j.contains("argument")) {
      try {
        argument = codec::Integer<int>(j["argument"], "int");
      } catch (const FieldError& e) {
        // Rethrown with the key in front, so the message shows which part of the binding was
        // wrong.
        throw FieldError(std::string("argument: ") + e.what());
      }
    }
    auto target = FieldCodec<Ref<GameObject>>::Parse(j["target"], ctx);
    // Captures copies, since the locals of Parse are gone by the time this runs. A binding with
    // operation "SetNativeSize" and no argument ends up with that name and 0.
    return [target, operation, argument](ButtonBinding& out, const ResolveContext& r) {
      target(out.target, r);
      out.operation = operation;
      out.argument = argument;
    };
  }
  // The target is the one object reference in a binding; the operation and argument stay as they
  // are.
  static void Remap(ButtonBinding& binding, const RefMapper& map) {
    FieldCodec<Ref<GameObject>>::Remap(binding.target, map);
  }
};

// The quoted names are what data refers to, so renaming a C++ member can leave them alone, while
// changing a quoted name breaks data that uses it.
void RegisterUiComponents() {
  // The letter textures are drawn with the game's own font.
  Texture::SetLetterInk(&Font::LetterInk);
  Registry::Class<Canvas>("Canvas")
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("sortOrder", &Canvas::sortOrder);
  // These five values are the ones UiLayout stores and compares to tell whether a pass still
  // holds; another field that affects placement has to be added there as well.
  Registry::Class<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
  Registry::Class<Text>("Text")
      .Field("text", &Text::text)
      .Field("color", &Text::color)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .AssetField("font", &Text::font, "font")
      .Field("bold", &Text::bold)
      .Field("shrinkToFit", &Text::shrinkToFit);
  // Op makes SetNativeSize a name that Registry::HasOperation can find, so a binding may call it.
  Registry::Class<Image>("Image")
      .Field("sprite", &Image::sprite)
      .Field("color", &Image::color)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillAmount", &Image::fillAmount)
      .Field("raycastTarget", &Image::raycastTarget)
      .Field("cornerRadius", &Image::cornerRadius)
      .Op("SetNativeSize", &Image::SetNativeSize);
  Registry::Class<Button>("Button")
      .Field("interactable", &Button::interactable)
      .Field("onClick", &Button::onClick)
      .Field("normalColor", &Button::normalColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor)
      .Field("submitKey", &Button::submitKey)
      // A cue names the file sounds/<cue>.ogg (or .wav), which stays inside the asset folder.
      .CheckedField("clickSound", &Button::clickSound, [](const std::string& cue) {
        // An empty result means no objection. A cue "tap" is checked as "sounds/tap.ogg"; an empty
        // cue skips the check, as there is no file to name.
        return cue.empty() ? std::string() : AssetNameRefusal("sounds/" + cue + ".ogg", "click sound");
      });
  // A value read from data goes into the field as it is; OnEnable then passes it through SetValue,
  // which clamps and snaps it, so 1.3 shows as 1.
  Registry::Class<Slider>("Slider")
      .Field("value", &Slider::value)
      .Field("steps", &Slider::steps)
      .Field("fill", &Slider::fill)
      .Field("onChange", &Slider::onChange);
  // The alpha is stored unclamped; the layout pass takes ClampedAlpha when it multiplies the
  // fades.
  Registry::Class<FadeGroup>("FadeGroup")
      .Field("alpha", &FadeGroup::alpha)
      .Field("interactable", &FadeGroup::interactable)
      .Field("blocksRaycasts", &FadeGroup::blocksRaycasts);
  Registry::Class<NoticeBanner>("NoticeBanner")
      .Field("panel", &NoticeBanner::panel)
      .Field("label", &NoticeBanner::label)
      .Field("seconds", &NoticeBanner::seconds);
}

}  // namespace df
