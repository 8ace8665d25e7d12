#pragma once
// The component registry: the only way data files reach components. Each component class is
// registered once, by name, with the fields that scenes and templates may set and the
// operations that buttons and animation events may call:
//
//   Registry::Class<Coin>("Coin")
//       .Field("value", &Coin::value)
//       .Field("target", &Coin::target)        // Ref<GameObject> / Ref<Transform> / Ref<T>
//       .Op("Collect", &Coin::Collect)          // void() or void(int)
//       .Order(10);                             // execution order (default 0)
//
// A field's C++ type picks its FieldCodec, which parses the JSON value (on any thread) into a
// setter that runs on the main thread when the object is created. Modules add codecs for their
// own value types by specialising FieldCodec<T>.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/scene/Template.h"

namespace df {

// Thrown while parsing when a value does not fit its field; the loader adds file and path.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a field's parser may ask of the file being parsed.
class ParseContext {
 public:
  virtual ~ParseContext() = default;
  // Records that the file must define `id`, as a GameObject (wantObject) or as / with a
  // component that `accepts` (component refs). Checked when the whole file is parsed.
  virtual void RequireRef(int id, std::string typeName,
                          std::function<bool(const Component&)> accepts, bool wantObject) = 0;
  // A template by asset path (loaded and cached; a missing or bad file is an error).
  virtual Template LoadTemplate(const std::string& assetPath) = 0;
};

// What a setter may ask while the object is being created.
class ResolveContext {
 public:
  virtual ~ResolveContext() = default;
  // The object created for file id `id`, or for a component id, that component's object.
  [[nodiscard]] virtual GameObject* ObjectFor(int id) const = 0;
  // The component created for component id `id`, or nullptr when `id` names an object.
  [[nodiscard]] virtual Component* ComponentFor(int id) const = 0;
};

using FieldSetter = std::function<void(Component&, const ResolveContext&)>;

// How a C++ value type is read from JSON. Specialise for new types:
//   static std::string TypeName();
//   static std::function<void(V&, const ResolveContext&)> Parse(const json&, ParseContext&);
//       (throws FieldError on a wrong value)
//   static void Remap(V&, const RefMapper&);   (optional; reference types only)
template <class T, class Enable = void>
struct FieldCodec;

// Enumerations set by name or number register their names once:
//   template <> inline const EnumNames EnumNamesOf<GameState> = {{"Start", 0}, {"Play", 1}};
using EnumNames = std::vector<std::pair<std::string, int>>;
template <class E>
inline const EnumNames EnumNamesOf{};

// Maps an object of a copied tree to its copy (or returns it unchanged when outside the tree).
using RefMapper = std::function<Object*(Object*)>;

struct FieldInfo {
  std::string typeName;  // for error messages: "float", "reference to Player", ...
  // Parses the JSON value into a setter; throws FieldError on a wrong value.
  std::function<FieldSetter(const nlohmann::json&, ParseContext&)> parse;
  // For reference fields (and lists of them): points a copied component's references at the
  // copies of their targets. Empty for plain values.
  std::function<void(Component&, const RefMapper&)> remap;
};

struct OperationInfo {
  bool takesInt = false;
  std::function<void(Component&, int)> call;
};

struct ClassInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::function<bool(const Component&)> isInstance;
  // A copy of a live component (its copy constructor); empty when T is not copyable.
  std::function<std::unique_ptr<Component>(const Component&)> clone;
  std::map<std::string, FieldInfo, std::less<>> fields;
  std::map<std::string, OperationInfo, std::less<>> operations;
};

class Registry {
 public:
  template <class T>
  class Builder {
   public:
    explicit Builder(ClassInfo& info) : info_(info) {}
    template <class V>
    Builder& Field(const std::string& name, V T::*member) {
      info_.fields[name] = FieldInfo{
          FieldCodec<V>::TypeName(),
          [member](const nlohmann::json& j, ParseContext& ctx) -> FieldSetter {
            auto apply = FieldCodec<V>::Parse(j, ctx);  // std::function<void(V&, const ResolveContext&)>
            return [member, apply](Component& c, const ResolveContext& r) {
              apply(static_cast<T&>(c).*member, r);
            };
          }};
      return *this;
    }
    Builder& Op(const std::string& name, void (T::*fn)()) {
      info_.operations[name] = {false, [fn](Component& c, int) { (static_cast<T&>(c).*fn)(); }};
      return *this;
    }
    Builder& Op(const std::string& name, void (T::*fn)(int)) {
      info_.operations[name] = {true, [fn](Component& c, int v) { (static_cast<T&>(c).*fn)(v); }};
      return *this;
    }
    Builder& Order(int order) {
      ExecutionOrder::Set<T>(order);
      return *this;
    }

   private:
    ClassInfo& info_;
  };

  // Registers (or extends) class T under `name`. T must be default-constructible.
  template <class T>
  static Builder<T> Class(const std::string& name) {
    static_assert(std::is_base_of_v<Component, T>);
    ClassInfo& info = Add(name, typeid(T));
    info.create = [] { return std::make_unique<T>(); };
    info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    return Builder<T>(info);
  }

  [[nodiscard]] static const ClassInfo* Find(std::string_view name);
  [[nodiscard]] static const ClassInfo* Find(std::type_index type);
  // The registered class of a live component (its most derived registered type), or nullptr.
  [[nodiscard]] static const ClassInfo* Of(const Component& c);

  // Calls a registered operation on every component of `target` that has it, like an
  // animation event or a button does. Returns how many were called. `arg` goes to operations
  // that take an int and is ignored by those that do not.
  static int Call(GameObject& target, std::string_view operation, int arg = 0);
  // Calls `operation` on one component. False when its class has no such operation.
  static bool Call(Component& target, std::string_view operation, int arg = 0);

 private:
  static ClassInfo& Add(const std::string& name, std::type_index type);
};

}  // namespace df
