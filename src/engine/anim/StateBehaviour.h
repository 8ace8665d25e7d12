#pragma once
// State behaviours: small pieces of code attached, by class name, to a state of an animator
// controller. Each Animator makes its own instance of every behaviour of every state when it
// gets its controller, so a behaviour may keep per-animator data in its members.
//
//   class Stand_Hang_Behaviour : public StateBehaviour {
//     void OnStateEnter(Animator&) override { ... }
//     void OnStateExit(Animator&) override { ... }
//   };
//   StateBehaviours::Register<Stand_Hang_Behaviour>("Stand_Hang_Behaviour");
//
// Calls, all on the main thread from the Animator's Update:
//   OnStateEnter   when the state is entered (by a transition, Play or the first update)
//   OnStateUpdate  each frame the state advances, after its tracks and events
//   OnStateExit    when the state is left for another (or re-entered by Play)
// Disabling or deactivating the animator pauses the state: no exit is called, and the state
// goes on when the animator runs again.
//
// Register every behaviour class before loading the controllers that name it: loading checks
// the names. Registration happens at start-up on the main thread; lookups may come from a
// worker thread that parses controllers.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace df {

class Animator;

class StateBehaviour {
 public:
  StateBehaviour() = default;
  StateBehaviour(const StateBehaviour&) = delete;
  StateBehaviour& operator=(const StateBehaviour&) = delete;
  virtual ~StateBehaviour() = default;

  virtual void OnStateEnter(Animator& /*animator*/) {}
  virtual void OnStateUpdate(Animator& /*animator*/) {}
  virtual void OnStateExit(Animator& /*animator*/) {}
};

class StateBehaviours {
 public:
  using Factory = std::function<std::unique_ptr<StateBehaviour>()>;

  // Registers (or replaces) the behaviour class T under `name`. T must be default-constructible.
  template <class T>
  static void Register(const std::string& name) {
    static_assert(std::is_base_of_v<StateBehaviour, T>);
    Add(name, [] { return std::make_unique<T>(); });
  }
  static void Add(const std::string& name, Factory factory);

  [[nodiscard]] static bool Has(std::string_view name);
  // A new instance of the class registered as `name`, or nullptr when there is none.
  [[nodiscard]] static std::unique_ptr<StateBehaviour> Create(std::string_view name);
};

}  // namespace df
