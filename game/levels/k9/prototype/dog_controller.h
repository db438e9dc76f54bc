#pragma once
// DogController: the single dog of the prototype level; bumping into a post named "Cylinder" stops
// the dog's walking and restarts the level.
#include "engine/core/ref.h"
#include "game/core/base_manager.h"

namespace dw {

class Transform;

class DogController : public BaseManager<DogController> {
 public:
  /// The object named "Dog_Police", found when the component starts.
  Ref<GameObject> player;

  /// The dog's transform (nullptr before start or once the dog is gone).
  Transform* Player() const;

  void start() override;
  void onCollisionEnter(const Collision& collision) override;
};

}  // namespace dw
