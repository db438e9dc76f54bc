#pragma once
// MaleNineC: the blind man at the zebra crossing. A car kills him ("Barrier" cars drive -z,
// "obstacle" cars +z); touching "Victory" on the far kerb wins.
#include "game/levels/service/level3/crossing_walker.h"

namespace dw {

class MaleNineC : public CrossingWalker {
 public:
  /// How far an "obstacle" car throws him.
  static constexpr float kThrowByObstacle = 3.0f;
  static constexpr float kBurstDistance = 4.0f;

  Action<> GameVictoryAction;

  MaleNineC() : CrossingWalker(kThrowByObstacle, false) {}
  void onCollisionEnter(const Collision& collision) override;
};

}  // namespace dw
