#pragma once
// DogNineC: the guide dog at the zebra crossing; a car kills it like the man (its smoke plays first).
#include "game/levels/service/level3/crossing_walker.h"

namespace dw {

class DogNineC : public CrossingWalker {
 public:
  /// How far an "obstacle" car throws the dog.
  static constexpr float kThrowByObstacle = 1.0f;
  DogNineC() : CrossingWalker(kThrowByObstacle, true) {}
};

}  // namespace dw
