#pragma once
// DrawSectorSolid: a flat filled fan of 60 degrees and radius 2 along the object's forward, built as a
// mesh at run time and carried by the police dog. One fan object is shared by every instance.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"

namespace dw {


class DrawSectorSolid : public Component {
 public:
  /// Full opening in degrees and radius in world units.
  static constexpr float kAngle = 60.0f;
  static constexpr float kRadius = 2.0f;
  /// Rim vertices: they run from -angle/2 in steps of angle/100.
  static constexpr int kRimVertices = 98;
  /// The fan's colour until a level tints it: soft and see-through.
  static constexpr Color kTint{1.0f, 0.86f, 0.35f, 0.45f};

  /// Builds the fan around `center`, opening `angle` degrees along t's forward, and shows it.
  static void ToDrawSectorSolid(const Transform& t, Vec3 center, float angle, float radius);
  /// Puts a fan mesh of `vertices` (centre first) on the shared "mesh" object, created when missing,
  /// under "Dog_Police"; returns that object.
  static GameObject* CreateMesh(const std::vector<Vec3>& vertices);

  /// The shared fan object and its mesh holder and renderer (none until the first build).
  static Ref<GameObject> go;
  static Ref<MeshFilter> mf;
  static Ref<MeshRenderer> mr;

  void start() override;
  void update() override;
};

}  // namespace dw
