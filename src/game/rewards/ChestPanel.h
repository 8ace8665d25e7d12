#pragma once
// The chest room: a bonus panel where the player holds three keys and opens closed chests, one
// key per chest. At set-up (the panel's first frame active) every chest gets a prize kind:
// the first `bestPrizeCount` chests the best prize, the rest a normal one, shuffled. Each pick
// (ChooseChest, bound to the chest's button with its index) opens the chest, spends the last
// unused key in `keys`, and locks the chests; then:
//   keys left                  -> chests usable again 0.5 s later;
//   no keys, all chests open   -> the room is left 2.5 s later;
//   no keys, chests still shut -> the keys fade out over 0.5 s and, at 1 s, are reset and
//                                 hidden while the more-keys and no-thanks buttons show.
// NoThanks leaves at once. BuyKeys (the more-keys button) buys three fresh keys for keyPrice
// coins, once per visit: the price is on the button, which is greyed while the balance is
// short, and the coins go and the keys come in one frame (CallbackHandler grants the keys).
// After that purchase, running out of keys again offers only the no-thanks button. Leaving writes the stored "Key" = 0 and asks the hub for a replay, which reloads the
// scene; it waits for any prize still being counted so that no won coins are lost.
//
// The idle cycle wiggles the closed chests one after another, 0.15 s apart, until a pick.
// Lifetimes: fields are weak handles set in the scene; all sequences are the panel's own.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df {
class GameObject;
class Text;
}  // namespace df

namespace df::game {

class ChestUI;

class ChestPanel : public Component {
 public:
  static constexpr int kKeys = 3;
  static constexpr float kIdleStep = 0.15f;      // seconds between two chests' wiggles
  static constexpr float kUnlockDelay = 0.5f;    // after a pick with keys left
  static constexpr float kLeaveDelay = 2.5f;     // after the pick that opens the last chest
  static constexpr float kKeysFadeSeconds = 0.5f;
  static constexpr float kOfferDelay = 1.0f;     // from the last key to the offer buttons

  std::vector<Ref<ChestUI>> chests;
  std::vector<Ref<GameObject>> keys;  // the first key spent is the last entry
  Ref<GameObject> keysContainer;      // carries a FadeGroup
  Ref<GameObject> noThanksButton;
  Ref<GameObject> additionalKeyButton;
  Ref<GameObject> spreadTarget;
  Ref<Text> coinText;
  Ref<Text> additionalKeyText;  // the more-keys button's label, which shows the price
  int bestPrizeCount = 1;
  int keyPrice = 300;  // coins for three more keys

  void Start() override;
  // Keeps the more-keys button greyed while the balance is short of the price.
  void Update() override;

  // Opens chest `index` with a key. An open chest, an index outside the list, or a pick with
  // no key left is ignored and costs nothing.
  void ChooseChest(int index);
  void NoThanks();
  // Three fresh keys, choosing possible at once.
  void CallbackHandler();
  // Pays keyPrice and grants three fresh keys (CallbackHandler); once per visit, only while
  // the offer is shown and the balance covers the price, else nothing happens.
  void BuyKeys();
  [[nodiscard]] bool CanBuyKeys() const;
  // Shows the balance and restarts the idle cycle.
  void SetDefault();

  [[nodiscard]] int KeyCount() const noexcept { return keyCount; }
  // One prize kind per chest, index-aligned with `chests`: 1 best, 0 normal.
  [[nodiscard]] const std::vector<int>& Positions() const noexcept { return positions; }
  [[nodiscard]] bool Leaving() const noexcept { return leaving_; }

 private:
  void PreparePosition();
  [[nodiscard]] bool AllChestsUnlocked() const;
  [[nodiscard]] bool CountsPending() const;
  Task RunAnimation();
  Task ChangeActive(float time, Ref<GameObject> target, bool value);
  Task ChangeInteractable(bool value, float time);
  void FadeKeys(float target, float duration);
  Task KeysFade(float target, float duration);
  Task SetKeysScaleDefault(float time);
  Task Replay(float time);

  std::vector<int> positions;
  bool runIdle = true;
  int keyCount = kKeys;
  bool leaving_ = false;
  bool keysBought_ = false;
  Coroutine keysFade_;
};

}  // namespace df::game
