/*
 * Each update sweeps a cube from the centre object, directed away from the main camera, and turns
 * the hits into a call to AddProgress. The tracked collider earns the frame's time while it is
 * among the hits; otherwise progress is reset.
 */
#include "game/util/xray_scan_checker.h"

#include <algorithm>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/image.h"

namespace dw {

void XRayScanChecker::awake() {
  if (Camera* camera = Camera::main()) _cameraTrans.reset(&camera->gameObject());
}

void XRayScanChecker::update() {
  PhysicsWorld* world = PhysicsWorld::current();
  GameObject* center = boxCastCenter.get();
  GameObject* eye = _cameraTrans.get();
  if (!world || !center || !eye) return;
  const Vec3 p = center->transform().position();
  const Vec3 d = p - eye->transform().position();
  const Vec3 half(boxCastHalfWidth);
  const std::vector<RaycastHit> hits = world->boxCastAll(p, half, d, math::identity(), castDis,
                                                         static_cast<std::uint32_t>(castLayerMask), TriggerQuery::Collide);
  if (hits.empty()) {
    AddProgress(-1);
    return;
  }
  Collider* tracked = _hitCollider.get();
  for (const RaycastHit& hit : hits) {
    if (tracked && hit.collider == tracked) {
      AddProgress(Runtime::current().time().deltaTime);
      return;
    }
  }
  // Progress is cleared before the target changes, so time gathered on one collider does not count
  // for the next.
  AddProgress(-1);
  _hitCollider.reset(hits.front().collider);
}

void XRayScanChecker::AddProgress(float value) {
  // Progress never exceeds 1, so adding -1 ends at 0 from any value.
  _progress = std::clamp(_progress + value, 0.0f, 1.0f);
  if (Image* image = progressImg.get()) image->setFillAmount(_progress);
  if (_progress >= 1.0f) {
    Collider* collider = _hitCollider.get();
    if (collider) collider->setEnabled(false);
    // Stored before the events fire, because bound methods read it through scannedCollider().
    _scanned.reset(collider);
    onScanComplete.invoke();
    onScanCompleteWithCollider.Invoke(collider);
  }
}

}  // namespace dw
