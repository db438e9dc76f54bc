#pragma once
// MeshCollider: a triangle mesh (static or moved by its transform) or its convex hull (for bodies).
#include <string>
#include <vector>

#include "engine/physics/collider.h"

namespace dw {

/// Collides with a mesh given as vertices and triangles (three vertex indices each), or with a named
/// built-in primitive ("Cube", "Quad", "Plane", "Cylinder"). On a dynamic body, or when `convex` is
/// set, the convex hull of the vertices is used.
class MeshCollider : public Collider {
 public:
  bool convex = false;
  /// Name of a built-in primitive; used when no vertices are set.
  std::string primitive;
  std::vector<Vec3> vertices;
  std::vector<int> triangles;

  /// Replaces the mesh (takes effect in the next step).
  void setMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
  /// Uses a built-in primitive; false for an unknown name.
  bool setPrimitive(const std::string& name);
  /// Fills `vertices` and `triangles` with a built-in primitive; false for an unknown name.
  static bool primitiveMesh(const std::string& name, std::vector<Vec3>& vertices, std::vector<int>& triangles);

  std::string validate() const override;
  ShapeKey shapeKey(Vec3 scale) const override;
  std::unique_ptr<btCollisionShape> createShape(Vec3 scale, bool forMovingBody) const override;

 private:
  float version_ = 0.0f;  // bumped when the mesh is replaced
};

}  // namespace dw
