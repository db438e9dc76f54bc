#pragma once
// Camera: projection and the conversions between world, screen and rays that input and physics use.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace dw {

class Scene;

/// A ray in world space.
struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
  Vec3 at(float distance) const { return origin + direction * distance; }
};

/// A camera looks along its object's +z. Screen coordinates are pixels from the lower-left corner.
class Camera : public Component {
 public:
  /// Vertical field of view in degrees (perspective), as framed for `framingAspect`.
  float fieldOfView = 60.0f;
  /// Width / height of the screen the view was framed for (0: none). On a narrower screen the
  /// vertical field of view (or orthographic size) widens so the framed width stays in view; on a
  /// wider one it is kept, and more shows at the sides.
  float framingAspect = 0.0f;
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  bool orthographic = false;
  /// Half the vertical extent in world units (orthographic).
  float orthographicSize = 5.0f;
  /// Cameras draw in ascending depth order.
  float depth = 0.0f;
  Color background{0.55f, 0.75f, 0.92f, 1.0f};
  /// Clear the colour buffer before drawing (otherwise only depth).
  bool clearColor = true;

  /// The first enabled camera tagged "MainCamera" that is active in the hierarchy, or nullptr.
  static Camera* main(const Scene& scene);
  /// Main camera of the current runtime's scene.
  static Camera* main();

  /// Width / height of the screen.
  float aspect() const;
  /// The vertical field of view in degrees for the current screen (see framingAspect).
  float viewFieldOfView() const { return fieldOfViewFor(aspect()); }
  float fieldOfViewFor(float screenAspect) const;
  /// Half the vertical extent for the current screen (orthographic; see framingAspect).
  float viewOrthographicSize() const { return orthographicSizeFor(aspect()); }
  float orthographicSizeFor(float screenAspect) const;
  Mat4 view() const;
  Mat4 projection() const;
  Mat4 viewProjection() const { return projection() * view(); }
  /// Pixel position (x, y) and depth along the camera forward (z) of a world point.
  Vec3 worldToScreen(Vec3 world) const;
  /// World point at pixel (x, y), `z` units in front of the camera.
  Vec3 screenToWorld(Vec3 screen) const;
  /// Ray from the near plane through a pixel.
  Ray screenPointToRay(Vec2 pixel) const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
};

}  // namespace dw
