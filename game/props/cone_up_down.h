#pragma once
// ConeUpDown: a cone that bobs: 0.5 units down after each second, back up after the next.
#include "game/props/bobbing.h"

namespace dw {

class ConeUpDown : public Bobbing {
 public:
  ConeUpDown() : Bobbing({1.0f, 0.5f, 1.0f, false}) {}
  /// The per-frame bobbing step.
  void ConeUpAndDown() { step(); }
};

}  // namespace dw
