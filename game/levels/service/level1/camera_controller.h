#pragma once
// CameraController: the main camera glides after whatever object a level assigns to it, keeping the
// offset it had from the first object it followed. Its rotation never changes.
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace dw {

class CameraController : public Component {
 public:
  /// Smoothing time of the follow, in seconds.
  static constexpr float kSmoothTime = 0.25f;

  /// The object followed; none (or destroyed) keeps the camera where it is.
  Ref<GameObject> player;
  /// Followed object's position minus the camera's position, taken from the first object followed.
  Vec3 dir{0};
  /// Where the camera heads in the current frame.
  Vec3 dirTwo{0};
  /// Velocity state of the smoothing.
  Vec3 currentVelocity{0};

  void start() override;
  void lateUpdate() override;

 private:
  /// Takes `dir` from the followed object once (at start, or when the first object is assigned).
  void takeOffset(const GameObject& followed);

  bool hasOffset_ = false;
};

}  // namespace dw
