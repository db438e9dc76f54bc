/*
 * Turns a component's transform and lens settings into matrices, and converts points between world
 * and screen with them. The size or angle in use is worked out afresh from the current screen's
 * aspect on each call, so projection and both conversions follow a resize together. Cameras enter
 * the scene's renderer list when enabled and leave it when disabled or destroyed, while the lookup
 * of the main camera does not depend on that list.
 */
#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/screen.h"
#include "engine/render/scene_renderers.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"

namespace dw {

// Scans every component rather than the enabled list: a component's awake may ask for the camera
// before the camera's own onEnable has run.
Camera* Camera::main(const Scene& scene) {
  for (Camera* cam : scene.componentsOfType<Camera>()) {
    if (!cam->isAlive() || !cam->enabled() || !cam->gameObject().activeInHierarchy()) continue;
    if (cam->gameObject().compareTag("MainCamera")) return cam;
  }
  return nullptr;
}

void Camera::onEnable() { SceneRenderers::of(scene()).cameras.add(this); }
void Camera::onDisable() { SceneRenderers::of(scene()).cameras.remove(this); }
void Camera::onDestroy() { SceneRenderers::of(scene()).cameras.remove(this); }

Camera* Camera::main() { return Runtime::hasCurrent() ? main(Runtime::current().scene()) : nullptr; }

float Camera::aspect() const { return screen::width() / screen::height(); }

float Camera::fieldOfViewFor(float screenAspect) const {
  if (framingAspect <= 0.0f || screenAspect <= 0.0f || screenAspect >= framingAspect) return fieldOfView;
  // Keep the horizontal half-angle the framing aspect gives: tan(h) = tan(v) * aspect.
  const float tanHalf = std::tan(fieldOfView * 0.5f * math::kDeg2Rad) * framingAspect / screenAspect;
  // A 60 degree view framed for 0.5625 and shown at 0.5 gives tan 30 * 0.5625 / 0.5 = 0.65, so
  // about 66 degrees. The cap keeps very narrow screens away from 180 degrees, where the
  // projection breaks down.
  return std::min(2.0f * std::atan(tanHalf) * math::kRad2Deg, 170.0f);
}

float Camera::orthographicSizeFor(float screenAspect) const {
  if (framingAspect <= 0.0f || screenAspect <= 0.0f || screenAspect >= framingAspect) return orthographicSize;
  // Size 5 framed for 0.5625 becomes 6.25 at 0.45, so the half width stays 2.8125.
  return orthographicSize * framingAspect / screenAspect;
}

Mat4 Camera::view() const {
  const Transform& t = transform();
  // The object's scale is left out, so a scaled camera object does not stretch the view.
  return glm::inverse(math::trs(t.position(), t.rotation(), Vec3(1)));
}

Mat4 Camera::projection() const {
  if (orthographic) {
    const float h = viewOrthographicSize(), w = h * aspect();
    return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
  }
  return glm::perspectiveLH_NO(viewFieldOfView() * math::kDeg2Rad, aspect(), nearClip, farClip);
}

Vec3 Camera::worldToScreen(Vec3 world) const {
  const Vec3 viewPos = Vec3(view() * Vec4(world, 1.0f));
  const Vec4 clip = projection() * Vec4(viewPos, 1.0f);
  // Avoids dividing by zero for a point in the camera's plane. A point behind a perspective camera
  // keeps its negative w and lands mirrored, so check that the returned z is positive before using
  // x and y.
  const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  const Vec2 ndc(clip.x / w, clip.y / w);
  const Vec2 s = screen::size();
  return {(ndc.x + 1.0f) * 0.5f * s.x, (ndc.y + 1.0f) * 0.5f * s.y, viewPos.z};
}

Vec3 Camera::screenToWorld(Vec3 p) const {
  const Vec2 s = screen::size();
  const Vec2 ndc(p.x / s.x * 2.0f - 1.0f, p.y / s.y * 2.0f - 1.0f);
  Vec3 viewPos;
  if (orthographic) {
    viewPos = Vec3(ndc.x * viewOrthographicSize() * aspect(), ndc.y * viewOrthographicSize(), p.z);
  } else {
    const float tanHalf = std::tan(viewFieldOfView() * 0.5f * math::kDeg2Rad);
    // Undoes the perspective divide: the visible half height at distance z is tanHalf * z, so p.z
    // must be a distance along the view, as worldToScreen returns, not a depth buffer value.
    viewPos = Vec3(ndc.x * tanHalf * aspect() * p.z, ndc.y * tanHalf * p.z, p.z);
  }
  const Transform& t = transform();
  return t.position() + t.rotation() * viewPos;
}

Ray Camera::screenPointToRay(Vec2 pixel) const {
  const Vec3 nearPoint = screenToWorld(Vec3(pixel, nearClip));
  Vec3 dir;
  if (orthographic) {
    dir = transform().forward();
  } else {
    dir = math::normalizeSafe(nearPoint - transform().position());
  }
  return {nearPoint, dir};
}

}  // namespace dw
