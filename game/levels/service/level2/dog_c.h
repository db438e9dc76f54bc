#pragma once
// DogC: the running dog of the park run. An obstacle kills it; the arch named "end" finishes the run.
#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace dw {

class Animator;
class ParticleSystem;

class DogC : public Component {
 public:
  /// Fired when the dog hits an obstacle.
  Action<> levelRestart;
  /// Fired when the dog reaches "end".
  Action<> levelNext;
  /// The dog's animation controller (bools "Walk", "Run", "Death"), taken at start.
  Ref<Animator> animator;
  /// Played when the dog hits an obstacle.
  Ref<ParticleSystem> smokeParticle;

  void start() override;
  void onCollisionEnter(const Collision& collision) override;
};

}  // namespace dw
