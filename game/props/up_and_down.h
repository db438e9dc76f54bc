#pragma once
// UpAndDown: a prop that bobs slightly: 0.02 down after each 0.7 s, back up after the next. Its drop
// is measured from the world height, though the tween moves the local height.
#include "game/props/bobbing.h"

namespace dw {

class UpAndDown : public Bobbing {
 public:
  UpAndDown() : Bobbing({0.7f, 0.02f, 0.7f, true}) {}
};

}  // namespace dw
