#include <gtest/gtest.h>

#include "engine/render/mesh.h"

namespace dw::test {
namespace {

Vec3 faceNormalOf(const Mesh& m, std::size_t first) {
  const auto& v = m.vertices();
  const auto& t = m.triangles();
  return glm::normalize(glm::cross(v[t[first + 1]] - v[t[first]], v[t[first + 2]] - v[t[first]]));
}

struct ShapeCase {
  PrimitiveShape shape;
  bool sharesCorners;
};

class FlattenedShapeTest : public ::testing::TestWithParam<ShapeCase> {};

// Faceted shapes light each face with its last corner's normal: that corner must carry the face's
// normal, and the face must point away from the centre.
TEST_P(FlattenedShapeTest, LastCornerCarriesTheOutwardFaceNormal) {
  const auto mesh = Mesh::primitive(GetParam().shape);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->flatShaded(), GetParam().sharesCorners);
  const auto& v = mesh->vertices();
  const auto& n = mesh->normals();
  const auto& t = mesh->triangles();
  ASSERT_EQ(n.size(), v.size());
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    const Vec3 face = faceNormalOf(*mesh, i);
    EXPECT_GT(glm::dot(n[t[i + 2]], face), 0.9999f) << "triangle " << i / 3;
    EXPECT_GT(glm::dot(face, (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3.0f), 0.0f) << "triangle " << i / 3;
    // Without shared corners every corner's normal is the face's (copies of the mesh light right).
    if (!GetParam().sharesCorners) {
      for (int k = 0; k < 2; ++k) EXPECT_GT(glm::dot(n[t[i + k]], face), 0.9999f) << "triangle " << i / 3;
    }
  }
  // Shared corners: at most one vertex for every two corners.
  if (GetParam().sharesCorners) {
    EXPECT_LE(v.size() * 2, t.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Primitives, FlattenedShapeTest,
                         ::testing::Values(ShapeCase{PrimitiveShape::Cube, false}, ShapeCase{PrimitiveShape::Sphere, true},
                                           ShapeCase{PrimitiveShape::Capsule, true}, ShapeCase{PrimitiveShape::Cylinder, true},
                                           ShapeCase{PrimitiveShape::Cone, true}));

TEST(MeshTest, FlattenKeepsColoursAndNewTrianglesEndTheFacetedLook) {
  // A square of two triangles at an angle: two faces, four corners with their own colours.
  auto mesh = Mesh::fromTriangles({{0, 0, 0}, {0, 1, 0}, {1, 1, 0.5f}, {1, 0, 0}}, {0, 1, 2, 0, 2, 3});
  const std::vector<Color> colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
  mesh->setColors(colors);
  mesh->flatten();
  EXPECT_TRUE(mesh->flatShaded());
  ASSERT_EQ(mesh->triangles().size(), 6u);
  for (std::size_t i = 0; i < mesh->triangles().size(); ++i) {
    const std::uint32_t k = mesh->triangles()[i];
    const Vec3 p = mesh->vertices()[k];
    // The corner at this position had this colour before.
    const std::size_t source = p == Vec3(0, 0, 0) ? 0 : p == Vec3(0, 1, 0) ? 1 : p == Vec3(1, 1, 0.5f) ? 2 : 3;
    EXPECT_EQ(mesh->colors()[k].r, colors[source].r);
    EXPECT_EQ(mesh->colors()[k].g, colors[source].g);
  }
  mesh->setTriangles({0, 1, 2});
  EXPECT_FALSE(mesh->flatShaded());
}

}  // namespace
}  // namespace dw::test
