#pragma once
// EightDogC: the running dog's contacts. A "Barrier" kills it, "First" and "Two" bring the jump hint
// back, "end" wins; every check runs for every contact.
#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace dw {

class Animator;
class ParticleSystem;

class EightDogC : public Component {
 public:
  /// The dog's own animator, looked up at start.
  Ref<Animator> animator;
  /// Played when the dog dies.
  Ref<ParticleSystem> particle;
  /// Contact with a "Barrier".
  Action<> deathAction;
  /// Contact with "end".
  Action<> victoryAction;
  /// Contact with "First" or "Two".
  Action<> tapToJumpAction;

  void start() override;
  void onCollisionEnter(const Collision& collision) override;
};

}  // namespace dw
