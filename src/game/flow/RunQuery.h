#pragma once
// A read-only look at the run for a player outside the game (the autopilot): the state the
// game is in, how far along its path the runner is, where the steering and the dude's
// indicator stand, what the dude wears and what the order asks for, and what a scene object
// is to a runner (a gate that fits the order, a magnet). Nothing here changes the game.
// Lifetimes: a RunQuery finds the game scene's hub when it is made; make one where it is used
// and keep none across frames. Threads: main thread.

#include <optional>
#include <string>

namespace df {
class GameObject;
class SplinePath;
class Transform;
}  // namespace df

namespace df::game {

class GameManager;

class RunQuery {
 public:
  // The run of the game scene now up; without one, live() is false and every answer empty.
  RunQuery();

  [[nodiscard]] bool live() const noexcept { return gm_ != nullptr; }
  [[nodiscard]] bool InStart() const noexcept;
  [[nodiscard]] bool InPlay() const noexcept;
  // The run is released: the path runner moves the dude (in Start, from the first touch on).
  [[nodiscard]] bool MoveAllowed() const noexcept;

  // The path the runner follows (nullptr while it has none), and how far along it the runner
  // is (world units; 0 without a runner).
  [[nodiscard]] const SplinePath* Path() const;
  [[nodiscard]] float Distance() const;

  // The steering a finger works; nothing without a steering controller.
  struct Steering {
    float at = 0.0f;                 // its place across the path (local x, world units)
    std::optional<float> indicator;  // the dude's indicator's local x; nothing without one
    float unitsPerScreen = 0.0f;     // world units a drag across the screen's width moves it
    bool stick = false;              // the joystick set-up is on: the stick steers
    const Transform* pad = nullptr;  // with the stick: what it moves (nullptr when unset)
  };
  [[nodiscard]] std::optional<Steering> steering() const;

  // What the dude wears; nothing without a dude.
  struct Dude {
    bool head = false;
    std::string headLetter;
    bool hands = false;
    std::string handLetter;
  };
  [[nodiscard]] std::optional<Dude> dude() const;

  // The letter the level's order asks for ("" without an order).
  [[nodiscard]] static std::string WantedLetter();
  // Whether `go` is a gate, shown, whose letter fits the level's order.
  [[nodiscard]] static bool IsFittingGate(const GameObject& go);
  // What a magnet on `go` takes; nothing when `go` carries none.
  struct MagnetTakes {
    bool head = false;
    bool hands = false;
  };
  [[nodiscard]] static std::optional<MagnetTakes> Magnet(const GameObject& go);

 private:
  GameManager* gm_ = nullptr;
};

}  // namespace df::game
