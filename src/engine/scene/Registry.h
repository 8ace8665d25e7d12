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
// own value types by specialising FieldCodec<T> (see FieldCodecs.h for the built-in ones).
//
// A registered class also sees the fields and operations of its registered base classes: a
// scene may set `speed` on a `FastMover` when `Mover` registers it.
//
// Threads: register every class on the main thread before the first load (at start-up); after
// that the registry is only read, and parsing may run on a worker.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Callable.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/scene/Template.h"

namespace df {

struct ClassInfo;

// Thrown while parsing when a value does not fit its field; the loader adds file and path.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
  // The list element at fault, "[3]" or "[3][0]", put in front by the list codec so that the
  // error names `levels[3]`.
  std::string where;
};

// What a field's parser may ask of the file being parsed.
class ParseContext {
 public:
  virtual ~ParseContext() = default;
  // Records that the file must define `id`. For an object reference (wantObject) any object or
  // component id will do (a component stands for its object); a component reference needs a
  // component whose class `accepts`, or an object with one (no `accepts`: any). Checked when
  // the whole file is parsed; `typeName` is for the error ("reference to Player").
  virtual void RequireRef(int id, std::string typeName,
                          std::function<bool(const ClassInfo&)> accepts, bool wantObject) = 0;
  // A template by asset path (loaded and cached; a missing or bad file is an error).
  virtual Template LoadTemplate(const std::string& assetPath) = 0;

  // The list element being parsed; reference errors found later name it (`targets[2]`).
  // List codecs hold an IndexScope around each element.
  class IndexScope {
   public:
    IndexScope(ParseContext& ctx, std::size_t index) : ctx_(ctx) { ctx_.indices_.push_back(index); }
    ~IndexScope() { ctx_.indices_.pop_back(); }
    IndexScope(const IndexScope&) = delete;
    IndexScope& operator=(const IndexScope&) = delete;

   private:
    ParseContext& ctx_;
  };
  // "[2]" or "[2][0]" while inside list elements, else "".
  [[nodiscard]] std::string Subscript() const {
    // Appended piece by piece: "[" + a temporary trips GCC 12's bounds check in Release builds.
    std::string s;
    for (std::size_t i : indices_) {
      s += '[';
      s += std::to_string(i);
      s += ']';
    }
    return s;
  }

 private:
  std::vector<std::size_t> indices_;
};

// The value of a checked string field (Registry::Builder::CheckedField). Throws FieldError for
// a value that is no string or that `refuse` turns down.
[[nodiscard]] std::string CheckedStringValue(
    const nlohmann::json& value, const Callable<std::string(const std::string&)>& refuse);
// What is wrong with `name` as the value of an asset-name field (AssetField): "" for "" or a
// name inside the asset folder, else `<kind> "<name>" climbs out of the asset folder`.
// Throws FieldError when a number of the array `value` lies outside [low, high], naming it
// ("y is -1, past the limit: from 0 to 10000"). Anything else is left to the field's codec.
void CheckCoordinates(const nlohmann::json& value, float low, float high);
// The text of a string field that holds a secret (a key). A value of another kind is refused
// naming its kind only ("expected a string, got a number"): the value itself is never shown.
[[nodiscard]] std::string SecretStringValue(const nlohmann::json& value);
[[nodiscard]] std::string AssetNameRefusal(const std::string& name, std::string_view kind);

// What a setter may ask while the object is being created.
class ResolveContext {
 public:
  virtual ~ResolveContext() = default;
  // The object created for file id `id`, or for a component id, that component's object.
  [[nodiscard]] virtual GameObject* ObjectFor(int id) const = 0;
  // The component created for component id `id`, or nullptr when `id` names an object.
  [[nodiscard]] virtual Component* ComponentFor(int id) const = 0;
};

// The registry's functions are Callables, not std::functions: see Callable.h for why.
using FieldSetter = Callable<void(Component&, const ResolveContext&)>;

// How a C++ value type is read from JSON. Specialise for new types:
//   static std::string TypeName();
//   static codec::Apply<V> Parse(const json&, ParseContext&);
//       (a Callable<void(V&, const ResolveContext&)>)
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
  Callable<FieldSetter(const nlohmann::json&, ParseContext&)> parse;
  // For reference fields (and lists of them): points a copied component's references at the
  // copies of their targets. Empty for plain values.
  Callable<void(Component&, const RefMapper&)> remap;
};

struct OperationInfo {
  bool takesInt = false;
  Callable<void(Component&, int)> call;
};

struct ClassInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::unique_ptr<Component> (*create)() = nullptr;
  bool (*isInstance)(const Component&) = nullptr;
  // A copy of a live component (its copy constructor); null when T is not copyable.
  std::unique_ptr<Component> (*clone)(const Component&) = nullptr;
  std::map<std::string, FieldInfo, std::less<>> fields;
  std::map<std::string, OperationInfo, std::less<>> operations;

  // Throws a null pointer of the class's own type. A handler for `const B*` catches it exactly
  // when the class derives from B, which tells a parser (on any thread, with no instance to
  // look at) whether a class fits a `Ref<B>` field. See DerivesFrom.
  void (*throwPointer)() = nullptr;
  // The type of that pointer, for asking the same question without the throw.
  const std::type_info* pointerType = nullptr;
  // True when `other`'s class is this class or derives from it.
  bool (*isBaseOf)(const ClassInfo& other) = nullptr;
  // Registered classes this one derives from, nearest first: the Registry works them out on
  // first need (Registry::BasesOf).
  mutable std::vector<const ClassInfo*> bases;
  mutable bool basesKnown = false;
};

// Whether a registered class is B or derives from it (B need not be registered). The answer is
// kept per class, so the throw that finds it out happens once. Any thread.
template <class B>
[[nodiscard]] bool DerivesFrom(const ClassInfo& info) {
  if (info.type == typeid(B)) return true;
  if (!info.throwPointer) return false;
  static std::mutex mutex;
  static std::map<std::type_index, bool> known;
  {
    std::lock_guard lock(mutex);
    if (auto it = known.find(info.type); it != known.end()) return it->second;
  }
  bool derives = false;
#if defined(__GLIBCXX__)
  // The question a `const B*` handler asks of a thrown null pointer of the class's type, put
  // to the type information directly: a throw would read the program's unwind tables, most of
  // a megabyte, into memory at start.
  if (info.pointerType) {
    void* thrown = nullptr;
    derives = typeid(const B*).__do_catch(info.pointerType, &thrown, 1);
  } else
#endif
  try {
    info.throwPointer();
  } catch (const B*) {
    derives = true;
  } catch (...) {
  }
  std::lock_guard lock(mutex);
  known[info.type] = derives;
  return derives;
}

class Registry {
 public:
  template <class T>
  class Builder {
   public:
    explicit Builder(ClassInfo& info) : info_(info) {}

    // A field of T (or of one of its bases) that data files may set.
    template <class V, class C>
      requires(std::is_base_of_v<C, T> && !std::is_function_v<V>)
    Builder& Field(const std::string& name, V C::*baseMember) {
      V T::*member = baseMember;
      FieldInfo info{FieldCodec<V>::TypeName(),
                     [member](const nlohmann::json& j, ParseContext& ctx) -> FieldSetter {
                       // codec::Apply<V>
                       auto apply = FieldCodec<V>::Parse(j, ctx);
                       return [member, apply](Component& c, const ResolveContext& r) {
                         apply(static_cast<T&>(c).*member, r);
                       };
                     },
                     {}};
      if constexpr (requires(V& v, const RefMapper& m) { FieldCodec<V>::Remap(v, m); }) {
        info.remap = [member](Component& c, const RefMapper& m) {
          FieldCodec<V>::Remap(static_cast<T&>(c).*member, m);
        };
      }
      info_.fields[name] = std::move(info);
      return *this;
    }
    // A number field whose value sizes work (a count of copies, a length): a value outside
    // [low, high] is a load error that names the limit.
    template <class V, class C>
      requires(std::is_base_of_v<C, T> && std::is_arithmetic_v<V>)
    Builder& Field(const std::string& name, V C::*baseMember, V low, V high) {
      Field(name, baseMember);
      FieldInfo& info = info_.fields[name];
      info.parse = [parse = std::move(info.parse), low, high](const nlohmann::json& j,
                                                               ParseContext& ctx) {
        if (j.is_number() && !(j.get<double>() >= static_cast<double>(low) &&
                               j.get<double>() <= static_cast<double>(high))) {
          throw FieldError("number " + j.dump() + " is past the limit: from " +
                           nlohmann::json(low).dump() + " to " + nlohmann::json(high).dump());
        }
        return parse(j, ctx);
      };
      return *this;
    }
    // A vector field whose every coordinate must lie in [low, high] (a size, a scale): one
    // outside is a load error that names the coordinate and the limit.
    template <class C>
      requires std::is_base_of_v<C, T>
    Builder& Field(const std::string& name, Vec3 C::*baseMember, float low, float high) {
      Field(name, baseMember);
      FieldInfo& info = info_.fields[name];
      info.parse = [parse = std::move(info.parse), low, high](const nlohmann::json& j,
                                                               ParseContext& ctx) {
        CheckCoordinates(j, low, high);
        return parse(j, ctx);
      };
      return *this;
    }
    // Adds a check to a field registered before: `refuse` returns what is wrong with a value
    // the file gives ("" when it is fine), and a value turned down is a load error of the field.
    Builder& Refuse(const std::string& name,
                    Callable<std::string(const nlohmann::json&)> refuse) {
      FieldInfo& info = info_.fields.at(name);
      info.parse = [parse = std::move(info.parse), refuse = std::move(refuse)](
                       const nlohmann::json& j, ParseContext& ctx) {
        if (std::string why = refuse(j); !why.empty()) throw FieldError(why);
        return parse(j, ctx);
      };
      return *this;
    }
    // A string field whose value `refuse` may turn down: it returns what is wrong with the
    // value ("" when it is fine), and a value turned down is a load error of the field.
    template <class C>
      requires std::is_base_of_v<C, T>
    Builder& CheckedField(const std::string& name, std::string C::*baseMember,
                          Callable<std::string(const std::string&)> refuse) {
      std::string T::*member = baseMember;
      info_.fields[name] = {
          "string",
          [member, refuse](const nlohmann::json& j, ParseContext&) -> FieldSetter {
            std::string value = CheckedStringValue(j, refuse);
            return [member, value](Component& c, const ResolveContext&) {
              static_cast<T&>(c).*member = value;
            };
          },
          {}};
      return *this;
    }
    // A string field that holds a secret: see SecretStringValue.
    template <class C>
      requires std::is_base_of_v<C, T>
    Builder& SecretField(const std::string& name, std::string C::*baseMember) {
      std::string T::*member = baseMember;
      info_.fields[name] = {
          "string",
          [member](const nlohmann::json& j, ParseContext&) -> FieldSetter {
            std::string value = SecretStringValue(j);
            return [member, value](Component& c, const ResolveContext&) {
              static_cast<T&>(c).*member = value;
            };
          },
          {}};
      return *this;
    }
    // A string field that names an asset file of `kind` ("font"), or "" for none. The name is
    // held to the asset folder when the data is loaded, like every asset a data file names;
    // whether the file is there is left to its user.
    template <class C>
      requires std::is_base_of_v<C, T>
    Builder& AssetField(const std::string& name, std::string C::*baseMember, std::string kind) {
      return CheckedField(name, baseMember, [kind](const std::string& value) {
        return AssetNameRefusal(value, kind);
      });
    }
    template <class C>
      requires std::is_base_of_v<C, T>
    Builder& Op(const std::string& name, void (C::*fn)()) {
      info_.operations[name] = {false, [fn](Component& c, int) { (static_cast<T&>(c).*fn)(); }};
      return *this;
    }
    template <class C>
      requires std::is_base_of_v<C, T>
    Builder& Op(const std::string& name, void (C::*fn)(int)) {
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
    static_assert(std::is_default_constructible_v<T>,
                  "registered components need a default constructor");
    ClassInfo& info = Add(name, typeid(T));
    info.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    if constexpr (std::is_copy_constructible_v<T>) {
      info.clone = [](const Component& c) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(c));
      };
    }
    info.throwPointer = [] { throw static_cast<T*>(nullptr); };
    info.pointerType = &typeid(T*);
    info.isBaseOf = [](const ClassInfo& other) { return DerivesFrom<T>(other); };
    return Builder<T>(info);
  }

  [[nodiscard]] static const ClassInfo* Find(std::string_view name);
  [[nodiscard]] static const ClassInfo* Find(std::type_index type);
  // The registered class of a live component (its most derived registered type), or nullptr.
  [[nodiscard]] static const ClassInfo* Of(const Component& c);

  // A field or operation of the class or of its registered bases (nearest first), or nullptr.
  [[nodiscard]] static const FieldInfo* FindField(const ClassInfo& cls, std::string_view name);
  [[nodiscard]] static const OperationInfo* FindOperation(const ClassInfo& cls,
                                                          std::string_view name);
  // Every field name the class accepts, sorted (for error messages).
  [[nodiscard]] static std::vector<std::string> FieldNames(const ClassInfo& cls);
  // Registered classes this one derives from, nearest first.
  [[nodiscard]] static std::vector<const ClassInfo*> BasesOf(const ClassInfo& cls);
  // Whether any registered class has an operation of this name: a check for data that names
  // an operation without its class (animation events). Any thread.
  [[nodiscard]] static bool HasOperation(std::string_view name);

  // Calls a registered operation on every component of `target` that has it, like an
  // animation event or a button does. Returns how many were called. `arg` goes to operations
  // that take an int and is ignored by those that do not. When no component has it, an error
  // is logged (once per operation name).
  static int Call(GameObject& target, std::string_view operation, int arg = 0);
  // Calls `operation` on one component. False when its class has no such operation.
  static bool Call(Component& target, std::string_view operation, int arg = 0);

 private:
  static ClassInfo& Add(const std::string& name, std::type_index type);
};

}  // namespace df

#include "engine/scene/FieldCodecs.h"
