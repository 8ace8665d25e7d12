#pragma once
// A read-only look at the run for a player outside the game (the autopilot, and the runs that
// count and report its levels): the state the game is in, how far along its path the runner
// is, where the steering and the dude's indicator stand, what the dude wears and what the
// order asks for, what a scene object is to a player (a gate that fits the order, a magnet,
// an opened chest), and a judged level's verdict. Nothing here changes the game.
// Lifetimes: a RunQuery finds the game scene's hub when it is made; make one where it is used
// and keep none across frames. Threads: main thread.

#include <optional>
#include <string>

#include "engine/core/Object.h"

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
  // The game scene's hub: one id per load of the game scene ({} without one).
  [[nodiscard]] ObjectId hub() const noexcept;
  [[nodiscard]] bool InStart() const noexcept;
  [[nodiscard]] bool InPlay() const noexcept;
  // The level has been completed at the finish (judged, or being judged).
  [[nodiscard]] bool Completed() const noexcept;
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
  // Whether `go` is a chest of the chest room that has been opened already.
  [[nodiscard]] static bool IsOpenedChest(const GameObject& go);

  // The level's verdict once the finish has given it; nothing before (or without a finish).
  struct Verdict {
    int points = 0;      // parts that fit the order, of 4
    bool win = false;
    bool bonus = false;  // a bonus level
    int level = 0;       // the level's number as the HUD shows it (0 without a level manager)
    int coins = 0;       // coins picked up in the level
  };
  [[nodiscard]] std::optional<Verdict> verdict() const;

 private:
  GameManager* gm_ = nullptr;
};

}  // namespace df::game
