#pragma once
// The loose arms a dude leaves behind when a "Sens" volume tears its hands off. The two arm
// renderers spin about one of their own axes (the first of x, y, z that is set) by
// `rotate_speed` degrees each frame, whatever the frame time, and the piece removes itself
// `Duration` seconds after its creation. The dude's Player textures `skin_01` and `skin_02`
// with the letter of the hands it lost.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace df {
class MeshRenderer;
}

namespace df::game {

class Gar_Rag : public Component {
 public:
  Ref<MeshRenderer> skin_01;
  Ref<MeshRenderer> skin_02;
  float rotate_speed = 0.0f;  // degrees per frame
  bool x = false;
  bool y = false;  // about y the two arms spin in opposite directions
  bool z = false;
  float Duration = 0.0f;  // seconds

  void Update() override;

 private:
  float Timer = 0.0f;  // seconds alive
};

}  // namespace df::game
