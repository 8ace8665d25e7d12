#pragma once
// The built-in field codecs: how each C++ value type of a registered field is written in a data
// file.
//
//   bool                      true / false
//   int, other integers       a whole number (3, or 3.0; 3.5 is an error); range-checked
//   enumerations              a name from EnumNamesOf<E> ("Play") or a whole number (1)
//   float, double             a number
//   std::string               a string
//   Vec2, Vec3                [x, y], [x, y, z]
//   Vec4 (colours)            [r, g, b, a] or [r, g, b] (alpha 1)
//   Quat                      Euler angles in degrees [x, y, z] (applied Z, X, Y)
//   Ref<GameObject>           {"ref": id} of an object of the same file (or of a component:
//                             its object), or null
//   Ref<Transform>            the same, meaning the object's Transform
//   Ref<T>, T a component     {"ref": id} of a component that is a T, or of an object that has
//                             one (its first T), or null
//   Template                  {"template": "templates/coin.json"}, or null
//   std::vector<X>            an array of X; an error names the element: `levels[3]`
//                             (a list of templates holds deferred templates: each file is only
//                             checked to exist, and parsed when first used; see Template.h)
//
// A wrong value throws FieldError with a message such as
//   expected a number, got string "fast"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Template.h"

namespace df {
namespace codec {

using json = nlohmann::json;
template <class V>
using Apply = Callable<void(V&, const ResolveContext&)>;

// A short description of a JSON value for messages: `string "fast"`, `number 3.5`, `array of 2`.
[[nodiscard]] std::string Describe(const json& value);
// A string in double quotes, cut short when long.
[[nodiscard]] std::string Quote(std::string_view text);
[[noreturn]] void Expected(std::string_view what, const json& got);
// The registered name of a class, else its C++ name (`cppName`) without its namespaces (for
// "reference to X").
[[nodiscard]] std::string ClassName(std::type_index type, std::string_view cppName);
// T's C++ name as the compiler writes it in this function's own name ("df::game::Player"): a
// name with no demangler, which would be a tenth of the browser's download of code.
template <class T>
[[nodiscard]] std::string_view CppName() {
  // "... CppName() [T = df::Player]" (clang), "... [with T = df::Player; ...]" (GCC).
  const std::string_view signature = __PRETTY_FUNCTION__;
  const std::size_t start = signature.find("T = ");
  if (start == std::string_view::npos) return signature;
  const std::string_view rest = signature.substr(start + 4);
  return rest.substr(0, std::min(rest.find(';'), rest.rfind(']')));
}
// The id of `{"ref": id}`, or false for null (throws FieldError on anything else).
[[nodiscard]] bool RefId(const json& value, int& id);
// A number that fits a float (JSON has no infinities; a double beyond float range is an error).
[[nodiscard]] float Float(const json& value);
// N numbers from an array, or `fewest`..N when the rest may be left out.
void Floats(const json& value, float* out, int n, int fewest, std::string_view what);
// The text of an asset that a field names. A file that cannot be read is a FieldError of the
// field: `cannot read <kind> "<assetPath>": <reason>`; a name outside the asset folder is
// `<kind> "<assetPath>" climbs out of the asset folder` (Assets), and nothing is read.
[[nodiscard]] std::string ReadAsset(const std::string& assetPath, std::string_view kind);
// Throws FieldError, worded as ReadAsset's, unless the asset is a file (a stat, nothing read).
void RequireAsset(const std::string& assetPath, std::string_view kind);
// A LoadError's reason without the "cannot read: " that Assets puts before it.
[[nodiscard]] std::string ReadFailure(const LoadError& e);

// Ref<T> of a component class (Transform has its own codec).
template <class T>
inline constexpr bool kComponentRef =
    std::is_base_of_v<Component, T> && !std::is_same_v<T, Transform>;

template <class V>
Apply<V> Assign(V value) {
  return [value = std::move(value)](V& out, const ResolveContext&) { out = value; };
}

template <class I>
I Integer(const json& j, std::string_view typeName) {
  using L = std::numeric_limits<I>;
  auto outOfRange = [&]() -> I {
    throw FieldError("number " + j.dump() + " is out of range for " + std::string(typeName));
  };
  if (j.is_number_unsigned()) {
    const auto u = j.get<std::uint64_t>();
    return std::in_range<I>(u) ? static_cast<I>(u) : outOfRange();
  }
  if (j.is_number_integer()) {
    const auto s = j.get<std::int64_t>();
    return std::in_range<I>(s) ? static_cast<I>(s) : outOfRange();
  }
  if (!j.is_number()) Expected("a whole number", j);
  const double d = j.get<double>();
  if (d != std::floor(d)) Expected("a whole number", j);
  // L::min() is 0 or a power of two and 2^digits is max + 1: both exact in a double.
  if (!(d >= static_cast<double>(L::min()) && d < std::ldexp(1.0, L::digits))) outOfRange();
  return static_cast<I>(d);
}

}  // namespace codec

template <>
struct FieldCodec<bool> {
  static std::string TypeName() { return "bool"; }
  static codec::Apply<bool> Parse(const nlohmann::json& j, ParseContext&) {
    if (!j.is_boolean()) codec::Expected("true or false", j);
    return codec::Assign(j.get<bool>());
  }
};

template <class I>
struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  static std::string TypeName() { return std::is_same_v<I, int> ? "int" : "integer"; }
  static codec::Apply<I> Parse(const nlohmann::json& j, ParseContext&) {
    return codec::Assign(codec::Integer<I>(j, TypeName()));
  }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string TypeName() { return "enumeration"; }
  static codec::Apply<E> Parse(const nlohmann::json& j, ParseContext&) {
    using U = std::underlying_type_t<E>;
    if (j.is_string()) {
      const auto& name = j.get_ref<const std::string&>();
      const EnumNames& names = EnumNamesOf<E>;
      std::string allowed;
      for (const auto& [n, v] : names) {
        if (n == name) return codec::Assign(static_cast<E>(static_cast<U>(v)));
        allowed += (allowed.empty() ? "" : ", ") + n;
      }
      if (allowed.empty()) {
        throw FieldError("unknown name " + codec::Quote(name) +
                         "; this enumeration is set by number");
      }
      throw FieldError("unknown name " + codec::Quote(name) + "; expected one of " + allowed);
    }
    if (!j.is_number()) codec::Expected("a name or a whole number", j);
    return codec::Assign(static_cast<E>(codec::Integer<U>(j, "this enumeration")));
  }
};

template <>
struct FieldCodec<float> {
  static std::string TypeName() { return "float"; }
  static codec::Apply<float> Parse(const nlohmann::json& j, ParseContext&) {
    return codec::Assign(codec::Float(j));
  }
};

template <>
struct FieldCodec<double> {
  static std::string TypeName() { return "double"; }
  static codec::Apply<double> Parse(const nlohmann::json& j, ParseContext&) {
    if (!j.is_number()) codec::Expected("a number", j);
    return codec::Assign(j.get<double>());
  }
};

template <>
struct FieldCodec<std::string> {
  static std::string TypeName() { return "string"; }
  static codec::Apply<std::string> Parse(const nlohmann::json& j, ParseContext&) {
    if (!j.is_string()) codec::Expected("a string", j);
    return codec::Assign(j.get<std::string>());
  }
};

template <>
struct FieldCodec<Vec2> {
  static std::string TypeName() { return "Vec2"; }
  static codec::Apply<Vec2> Parse(const nlohmann::json& j, ParseContext&) {
    Vec2 v;
    codec::Floats(j, &v.x, 2, 2, "[x, y]");
    return codec::Assign(v);
  }
};

template <>
struct FieldCodec<Vec3> {
  static std::string TypeName() { return "Vec3"; }
  static codec::Apply<Vec3> Parse(const nlohmann::json& j, ParseContext&) {
    Vec3 v;
    codec::Floats(j, &v.x, 3, 3, "[x, y, z]");
    return codec::Assign(v);
  }
};

template <>
struct FieldCodec<Vec4> {
  static std::string TypeName() { return "colour"; }
  static codec::Apply<Vec4> Parse(const nlohmann::json& j, ParseContext&) {
    Vec4 v{0, 0, 0, 1};
    codec::Floats(j, &v.x, 4, 3, "[r, g, b, a] or [r, g, b]");
    return codec::Assign(v);
  }
};

template <>
struct FieldCodec<Quat> {
  static std::string TypeName() { return "rotation"; }
  static codec::Apply<Quat> Parse(const nlohmann::json& j, ParseContext&) {
    Vec3 degrees;
    codec::Floats(j, &degrees.x, 3, 3, "Euler angles [x, y, z]");
    return codec::Assign(math::Euler(degrees));
  }
};

template <>
struct FieldCodec<Ref<GameObject>> {
  static std::string TypeName() { return "reference to GameObject"; }
  static codec::Apply<Ref<GameObject>> Parse(const nlohmann::json& j, ParseContext& ctx) {
    int id = 0;
    if (!codec::RefId(j, id)) return codec::Assign(Ref<GameObject>());
    ctx.RequireRef(id, TypeName(), nullptr, true);
    return [id](Ref<GameObject>& out, const ResolveContext& r) { out = r.ObjectFor(id); };
  }
  static void Remap(Ref<GameObject>& ref, const RefMapper& map) {
    if (GameObject* go = ref.Get()) ref = static_cast<GameObject*>(map(go));
  }
};

template <>
struct FieldCodec<Ref<Transform>> {
  static std::string TypeName() { return "reference to Transform"; }
  static codec::Apply<Ref<Transform>> Parse(const nlohmann::json& j, ParseContext& ctx) {
    int id = 0;
    if (!codec::RefId(j, id)) return codec::Assign(Ref<Transform>());
    ctx.RequireRef(id, TypeName(), nullptr, true);
    return [id](Ref<Transform>& out, const ResolveContext& r) {
      GameObject* go = r.ObjectFor(id);
      out = go ? &go->transform() : nullptr;
    };
  }
  static void Remap(Ref<Transform>& ref, const RefMapper& map) {
    if (Transform* t = ref.Get()) ref = static_cast<Transform*>(map(t));
  }
};

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<codec::kComponentRef<T>>> {
  static std::string TypeName() {
    return "reference to " + codec::ClassName(typeid(T), codec::CppName<T>());
  }
  static codec::Apply<Ref<T>> Parse(const nlohmann::json& j, ParseContext& ctx) {
    int id = 0;
    if (!codec::RefId(j, id)) return codec::Assign(Ref<T>());
    // A plain function, so that every reference type shares one std::function type.
    ctx.RequireRef(id, TypeName(), &DerivesFrom<T>, false);
    return [id](Ref<T>& out, const ResolveContext& r) {
      if (Component* c = r.ComponentFor(id)) {
        out = dynamic_cast<T*>(c);
      } else if (GameObject* go = r.ObjectFor(id)) {
        out = go->GetComponent<T>();
      } else {
        out = nullptr;
      }
    };
  }
  static void Remap(Ref<T>& ref, const RefMapper& map) {
    if (T* t = ref.Get()) ref = static_cast<T*>(map(t));
  }
};

template <>
struct FieldCodec<Template> {
  static std::string TypeName() { return "template"; }
  static codec::Apply<Template> Parse(const nlohmann::json& j, ParseContext& ctx) {
    if (j.is_null()) return codec::Assign(Template());
    return codec::Assign(ctx.LoadTemplate(Path(j)));
  }
  // A list's element: a deferred template. Lists of templates name alternatives of which a run
  // plays one or a few (the levels), so each file is only checked to exist here; a fault in it
  // is reported when it is first used.
  static codec::Apply<Template> ParseDeferred(const nlohmann::json& j) {
    if (j.is_null()) return codec::Assign(Template());
    const std::string path = Path(j);
    codec::RequireAsset(path, "template");
    return codec::Assign(Template::Deferred(path));
  }

 private:
  static std::string Path(const nlohmann::json& j) {
    if (!j.is_object() || j.size() != 1 || !j.contains("template") || !j["template"].is_string()) {
      codec::Expected("{\"template\": \"templates/name.json\"} or null", j);
    }
    return j["template"].get<std::string>();
  }
};

template <class X>
struct FieldCodec<std::vector<X>> {
  static std::string TypeName() { return "list of " + FieldCodec<X>::TypeName(); }
  static codec::Apply<std::vector<X>> Parse(const nlohmann::json& j, ParseContext& ctx) {
    if (!j.is_array()) codec::Expected("an array", j);
    std::vector<codec::Apply<X>> items;
    items.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      ParseContext::IndexScope scope(ctx, i);
      try {
        if constexpr (std::is_same_v<X, Template>) {
          items.push_back(FieldCodec<Template>::ParseDeferred(j[i]));
        } else {
          items.push_back(FieldCodec<X>::Parse(j[i], ctx));
        }
      } catch (const FieldError& e) {
        FieldError element(e.what());
        element.where = "[" + std::to_string(i) + "]" + e.where;
        throw element;
      }
    }
    return [items = std::move(items)](std::vector<X>& out, const ResolveContext& r) {
      out.clear();
      out.reserve(items.size());
      for (const auto& item : items) {
        X value{};
        item(value, r);
        out.push_back(std::move(value));
      }
    };
  }
  static void Remap(std::vector<X>& list, const RefMapper& map)
    requires requires(X& x, const RefMapper& m) { FieldCodec<X>::Remap(x, m); }
  {
    for (X& x : list) FieldCodec<X>::Remap(x, map);
  }
};

}  // namespace df
