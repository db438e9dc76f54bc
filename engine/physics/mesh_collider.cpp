/*
 * Builds the Bullet shape of a collider that is given as vertices and triangle indices or as the
 * name of a primitive. Explicit vertices win, and the primitive is generated on demand when there
 * are none. createShape then chooses between a convex hull, a triangle mesh and an empty shape,
 * while shapeKey supplies the values by which the physics world notices that a shape has to be
 * built again.
 */
#include "engine/physics/mesh_collider.h"

#include <btBulletCollisionCommon.h>

namespace dw {

namespace {

// A triangle-mesh shape that owns its triangles.
class OwnedMeshShape : public btBvhTriangleMeshShape {
 public:
  // The Bullet base class keeps a bare pointer to the triangles, so they must live as long as the
  // shape. The base is constructed before mesh_, so mesh.get() is read before the move empties the
  // pointer.
  explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> mesh)
      : btBvhTriangleMeshShape(mesh.get(), true), mesh_(std::move(mesh)) {}

 private:
  std::unique_ptr<btTriangleMesh> mesh_;
};

}  // namespace

void MeshCollider::setMesh(std::vector<Vec3> v, std::vector<int> t) {
  vertices = std::move(v);
  triangles = std::move(t);
  // The key holds this number and the vertex count but not the vertices, so the bump is what
  // reveals a new mesh of the same size.
  version_ += 1.0f;
}

bool MeshCollider::setPrimitive(const std::string& name) {
  std::vector<Vec3> v;
  std::vector<int> t;
  if (!primitiveMesh(name, v, t)) return false;
  primitive = name;
  setMesh(std::move(v), std::move(t));
  return true;
}

bool MeshCollider::primitiveMesh(const std::string& name, std::vector<Vec3>& v, std::vector<int>& t) {
  v.clear();
  t.clear();
  // Splits the corners into triangles a-b-c and a-c-d, which share one diagonal and the same
  // winding.
  auto quad = [&](int a, int b, int c, int d) { t.insert(t.end(), {a, b, c, a, c, d}); };
  if (name == "Cube") {
    // Bits 0, 1 and 2 of i choose the signs of x, y and z: i = 5 gives (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i) v.push_back(Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
    quad(0, 2, 3, 1);  // -z
    quad(4, 5, 7, 6);  // +z
    quad(0, 4, 6, 2);  // -x
    quad(1, 3, 7, 5);  // +x
    quad(0, 1, 5, 4);  // -y
    quad(2, 6, 7, 3);  // +y
    return true;
  }
  if (name == "Quad") {
    v = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    quad(0, 3, 2, 1);
    return true;
  }
  if (name == "Plane") {
    v = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    quad(0, 3, 2, 1);
    return true;
  }
  if (name == "Cylinder") {
    constexpr int kSides = 16;
    for (int i = 0; i < kSides; ++i) {
      const float a = 2 * math::kPi * float(i) / kSides;
      v.push_back(Vec3(0.5f * std::sin(a), -1, 0.5f * std::cos(a)));
      v.push_back(Vec3(0.5f * std::sin(a), 1, 0.5f * std::cos(a)));
    }
    // The ring took indices 0 to 31, even at the bottom and odd at the top, so the cap centres
    // become 32 and 33.
    const int bottom = int(v.size());
    v.push_back(Vec3(0, -1, 0));
    v.push_back(Vec3(0, 1, 0));
    for (int i = 0; i < kSides; ++i) {
      // Wraps round, so side 15 joins back to vertices 0 and 1.
      const int j = (i + 1) % kSides;
      quad(2 * i, 2 * i + 1, 2 * j + 1, 2 * j);
      t.insert(t.end(), {bottom, 2 * j, 2 * i, bottom + 1, 2 * i + 1, 2 * j + 1});
    }
    return true;
  }
  return false;
}

std::string MeshCollider::validate() const {
  if (vertices.empty() && primitive.empty()) return "mesh collider has no mesh";
  if (vertices.empty()) {
    std::vector<Vec3> v;
    std::vector<int> t;
    if (!primitiveMesh(primitive, v, t)) return "unknown primitive \"" + primitive + "\"";
  }
  if (triangles.size() % 3 != 0) return "triangle indices must come in threes";
  for (int i : triangles) {
    if (i < 0 || std::size_t(i) >= vertices.size()) return "triangle index out of range";
  }
  return Collider::validate();
}

ShapeKey MeshCollider::shapeKey(Vec3 scale) const {
  return {version_, scale.x, scale.y, scale.z, convex ? 1.0f : 0.0f, float(vertices.size()), float(primitive.size()), 0};
}

std::unique_ptr<btCollisionShape> MeshCollider::createShape(Vec3 scale, bool forMovingBody) const {
  std::vector<Vec3> pv;
  std::vector<int> pt;
  const std::vector<Vec3>* v = &vertices;
  const std::vector<int>* t = &triangles;
  if (vertices.empty() && primitiveMesh(primitive, pv, pt)) {
    v = &pv;
    t = &pt;
  }
  if (v->empty()) return std::make_unique<btEmptyShape>();
  // Bullet's BVH triangle meshes are meant for objects that the solver does not move, so a dynamic
  // body gets the hull.
  if (convex || forMovingBody) {
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounds, which are worked out once after the last point.
    for (const Vec3& p : *v) hull->addPoint(btVector3(p.x * scale.x, p.y * scale.y, p.z * scale.z), false);
    hull->recalcLocalAabb();
    hull->setMargin(0.01f);
    return hull;
  }
  auto mesh = std::make_unique<btTriangleMesh>();
  for (std::size_t i = 0; i + 2 < t->size(); i += 3) {
    const int a = (*t)[i], b = (*t)[i + 1], c = (*t)[i + 2];
    const int n = int(v->size());
    // A triangle with an index outside the vertex list is left out instead of read out of bounds.
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    auto at = [&](int k) {
      const Vec3 p = (*v)[std::size_t(k)] * scale;
      return btVector3(p.x, p.y, p.z);
    };
    mesh->addTriangle(at(a), at(b), at(c));
  }
  if (mesh->getNumTriangles() == 0) return std::make_unique<btEmptyShape>();
  return std::make_unique<OwnedMeshShape>(std::move(mesh));
}

}  // namespace dw
