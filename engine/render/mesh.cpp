/*
 * Holds the CPU side of meshes: building the primitive shapes, editing vertex data, flattening for
 * per-face normals, and blend shapes. Edits end in a higher revision number, which the GPU binding
 * code compares with its own to decide on a new upload. Vertices must be set before triangles,
 * because indices are checked against the current vertex count, and before normals and colours,
 * which are dropped when the count changes. Solids go through lathe or a corner list, then
 * orientOutwards, fromTriangles and flatten; the flat shapes stop after fromTriangles.
 */
#include "engine/render/mesh.h"

#include <array>
#include <cmath>
#include <map>

#include "engine/render/gpu_mesh.h"

namespace dw {

namespace {

Vec3 faceNormal(Vec3 a, Vec3 b, Vec3 c) {
  // With the engine's left-handed axes this points towards the side the triangle is clockwise from.
  return math::normalizeSafe(glm::cross(b - a, c - a));
}

// A surface of revolution about y: `profile` holds (radius, y) from bottom to top.
void lathe(const std::vector<Vec2>& profile, int segments, std::vector<Vec3>& verts, std::vector<std::uint32_t>& tris) {
  // Indices start after whatever the list already holds, so a shape can be appended to another.
  const auto base = static_cast<std::uint32_t>(verts.size());
  for (const Vec2& p : profile) {
    for (int s = 0; s < segments; ++s) {
      const float phi = 2.0f * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
      verts.emplace_back(p.x * std::sin(phi), p.y, p.x * std::cos(phi));
    }
  }
  const auto seg = static_cast<std::uint32_t>(segments);
  for (std::uint32_t r = 0; r + 1 < profile.size(); ++r) {
    for (std::uint32_t s = 0; s < seg; ++s) {
      // Rings have no duplicate seam vertex; the modulo closes them. With 16 segments, base 0, r =
      // 1 and s = 15, the corners are a = 31, b = 16, c = 47 and d = 32.
      const std::uint32_t a = base + r * seg + s, b = base + r * seg + (s + 1) % seg;
      const std::uint32_t c = a + seg, d = b + seg;
      // On a ring of radius 0 all points coincide, so the triangle with two corners there has no
      // area and is left out.
      if (profile[r].x > 0) tris.insert(tris.end(), {a, b, d});
      if (profile[r + 1].x > 0) tris.insert(tris.end(), {a, d, c});
    }
  }
}

// Every built-in solid is convex around the origin: turn each triangle to face away from it.
void orientOutwards(const std::vector<Vec3>& verts, std::vector<std::uint32_t>& tris) {
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    const Vec3 a = verts[tris[i]], b = verts[tris[i + 1]], c = verts[tris[i + 2]];
    // A negative dot product of the normal and the centroid means the triangle faces the origin;
    // swapping two corners reverses it.
    if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f) < 0) std::swap(tris[i + 1], tris[i + 2]);
  }
}

std::shared_ptr<Mesh> buildPrimitive(PrimitiveShape shape) {
  std::vector<Vec3> v;
  std::vector<std::uint32_t> t;
  constexpr int kSegments = 16;
  switch (shape) {
    case PrimitiveShape::Cube: {
      // The bits of i choose the signs of x, y and z: corner 5 (binary 101) is (0.5, -0.5, 0.5).
      for (int i = 0; i < 8; ++i) v.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
      // Two triangles per face, in the order -z, +z, -y, +y, -x, +x. Their winding is mixed here
      // and is settled by orientOutwards.
      t = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1, 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
      break;
    }
    case PrimitiveShape::Sphere: {
      std::vector<Vec2> profile;
      constexpr int kRings = 10;
      for (int i = 0; i <= kRings; ++i) {
        // Runs from -90 to 90 degrees, so i = 5 is the equator with radius 0.5 at y = 0.
        const float a = math::kPi * (static_cast<float>(i) / kRings - 0.5f);
        profile.emplace_back(0.5f * std::cos(a), 0.5f * std::sin(a));
      }
      // The cosine at the poles may come out slightly off zero, and lathe's radius test needs an
      // exact 0 to skip the empty triangles.
      profile.front().x = profile.back().x = 0;
      lathe(profile, kSegments, v, t);
      break;
    }
    case PrimitiveShape::Capsule: {
      std::vector<Vec2> profile;
      constexpr int kCap = 4;
      for (int i = 0; i <= kCap; ++i) {
        const float a = 0.5f * math::kPi * (static_cast<float>(i) / kCap - 1.0f);
        profile.emplace_back(0.5f * std::cos(a), -0.5f + 0.5f * std::sin(a));
      }
      // The lower cap ended at radius 0.5, y = -0.5, and this one starts at radius 0.5, y = 0.5;
      // the band lathe puts between those rings is the straight side. The whole capsule reaches
      // from y = -1 to 1.
      for (int i = 0; i <= kCap; ++i) {
        const float a = 0.5f * math::kPi * static_cast<float>(i) / kCap;
        profile.emplace_back(0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
      }
      profile.front().x = profile.back().x = 0;
      lathe(profile, kSegments, v, t);
      break;
    }
    case PrimitiveShape::Cylinder:
      // Starting and ending the profile at radius 0 makes lathe close the bottom and top with
      // discs.
      lathe({{0, -1}, {0.5f, -1}, {0.5f, 1}, {0, 1}}, kSegments, v, t);
      break;
    case PrimitiveShape::Cone:
      lathe({{0, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}}, kSegments, v, t);
      break;
    case PrimitiveShape::Plane: {
      // 10 x 10 units on the ground, facing up, in 10 x 10 cells (so the fog and shadow interpolate well).
      constexpr int kCells = 10;
      for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x) v.emplace_back(static_cast<float>(x) - 5.0f, 0.0f, static_cast<float>(z) - 5.0f);
      for (std::uint32_t z = 0; z < kCells; ++z) {
        for (std::uint32_t x = 0; x < kCells; ++x) {
          // The first cell has a = 0, b = 1, c = 11 and d = 12, giving triangles 0, 11, 12 and 0,
          // 12, 1, whose cross products point to +y.
          const std::uint32_t a = z * (kCells + 1) + x, b = a + 1, c = a + kCells + 1, d = c + 1;
          t.insert(t.end(), {a, c, d, a, d, b});
        }
      }
      // Returns before orientOutwards, which could not decide anything here: the plane passes
      // through the origin, so its dot product would be 0.
      auto m = Mesh::fromTriangles(std::move(v), std::move(t));
      m->name = "Plane";
      return m;
    }
    case PrimitiveShape::Quad: {
      // 1 x 1 in the xy plane, facing -z (towards a camera that looks along +z).
      v = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}};
      t = {0, 2, 3, 0, 3, 1};
      auto m = Mesh::fromTriangles(std::move(v), std::move(t));
      m->name = "Quad";
      return m;
    }
    case PrimitiveShape::None: return nullptr;
  }
  orientOutwards(v, t);
  auto m = Mesh::fromTriangles(std::move(v), std::move(t));
  // The cube's corners are few anyway: keep a normal that is right at every corner, so copies of
  // its vertices and normals light correctly.
  m->flatten(shape != PrimitiveShape::Cube);
  static const std::array<const char*, 8> kNames = {"", "Cube", "Sphere", "Capsule", "Cylinder", "Cone", "Plane", "Quad"};
  // Indexed by the enum's value, so the names must stay in the enum's order.
  m->name = kNames[static_cast<std::size_t>(shape)];
  return m;
}

}  // namespace

Mesh::~Mesh() { releaseGpuMesh(gpu_); }

// Callers asking for the same shape get the same mesh, so an edit made through one pointer shows
// up for all of them.
std::shared_ptr<Mesh> Mesh::primitive(PrimitiveShape shape) {
  static std::map<PrimitiveShape, std::shared_ptr<Mesh>> cache;
  if (shape == PrimitiveShape::None) return nullptr;
  auto& slot = cache[shape];
  if (!slot) slot = buildPrimitive(shape);
  return slot;
}

std::shared_ptr<Mesh> Mesh::fromTriangles(std::vector<Vec3> vertices, std::vector<std::uint32_t> triangles,
                                          std::vector<Vec3> normals) {
  auto m = std::make_shared<Mesh>();
  m->setVertices(std::move(vertices));
  m->setTriangles(std::move(triangles));
  // Normals of the wrong count, including the none passed by default, are replaced by computed
  // ones.
  if (normals.size() == m->vertices_.size()) m->setNormals(std::move(normals));
  else m->recalculateNormals();
  return m;
}

// Only counts; the upload waits for the next bind, so several edits before a draw cost one upload.
void Mesh::changed() { ++revision_; }

void Mesh::setVertices(std::vector<Vec3> vertices) {
  vertices_ = std::move(vertices);
  // With an unchanged count, normals and colours are kept as they were. Moving vertices therefore
  // needs a recalculateNormals call if the lighting should follow.
  if (normals_.size() != vertices_.size()) normals_.clear();
  if (colors_.size() != vertices_.size()) colors_.clear();
  bounds_ = {};
  if (!vertices_.empty()) {
    bounds_.min = bounds_.max = vertices_.front();
    for (const Vec3& p : vertices_) {
      bounds_.min = glm::min(bounds_.min, p);
      bounds_.max = glm::max(bounds_.max, p);
    }
  }
  changed();
}

void Mesh::setTriangles(std::vector<std::uint32_t> triangles) {
  triangles_ = std::move(triangles);
  // Drops an incomplete last triangle: 8 indices become 6.
  triangles_.resize(triangles_.size() / 3 * 3);
  for (auto& i : triangles_) if (i >= vertices_.size()) i = 0;
  // New triangles need not have the corner order that flatten sets up, where the last corner
  // carries the face's normal.
  flatShaded_ = false;
  changed();
}

void Mesh::setNormals(std::vector<Vec3> normals) {
  normals_ = std::move(normals);
  flatShaded_ = false;
  changed();
}

void Mesh::setColors(std::vector<Color> colors) {
  colors_ = std::move(colors);
  changed();
}

void Mesh::recalculateNormals() {
  std::vector<Vec3> n(vertices_.size(), Vec3(0));
  for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    const auto a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
    // Left unnormalised, the cross product is twice the triangle's area long, so larger faces
    // count for more: a right triangle with legs 2 and 3 adds a vector of length 6.
    const Vec3 weighted = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    n[a] += weighted;
    n[b] += weighted;
    n[c] += weighted;
  }
  // Vertices without any triangle, or whose faces cancel out, get an upward normal instead of a
  // division by zero.
  for (auto& v : n) v = glm::length(v) > 0 ? glm::normalize(v) : Vec3(0, 1, 0);
  setNormals(std::move(n));
}

// Rebuilds the mesh so that each face can be lit with its own normal. Without sharing, all three
// corners carry it; with sharing, only the last one must, which is the vertex ES 3.0 takes flat
// shader outputs from by default. Sharing therefore needs far fewer copies, but the normals of the
// other corners may belong to another face.
void Mesh::flatten(bool shareCorners) {
  std::vector<Vec3> v, n;
  std::vector<Color> c;
  std::vector<std::uint32_t> t;
  // The copies made of each source vertex.
  std::vector<std::vector<std::uint32_t>> copies(vertices_.size());
  auto copyOf = [&](std::uint32_t src, Vec3 normal) {
    const auto index = static_cast<std::uint32_t>(v.size());
    v.push_back(vertices_[src]);
    n.push_back(normal);
    if (!colors_.empty()) c.push_back(colors_[src]);
    copies[src].push_back(index);
    return index;
  };
  for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    const std::uint32_t src[3] = {triangles_[i], triangles_[i + 1], triangles_[i + 2]};
    const Vec3 fn = faceNormal(vertices_[src[0]], vertices_[src[1]], vertices_[src[2]]);
    if (glm::length(fn) == 0) continue;  // degenerate (the poles of a revolved shape)
    // A copy whose normal is this face's serves any corner; with shared corners any copy serves the
    // first two, and the last corner must carry the normal.
    std::uint32_t corner[3];
    bool matches[3];
    for (int k = 0; k < 3; ++k) {
      matches[k] = false;
      for (std::uint32_t copy : copies[src[k]]) {
        // Nearly equal directions count as one, so the two triangles of a cube face share corners,
        // giving 4 vertices a face and 24 in all.
        if (glm::dot(n[copy], fn) > 0.99999f) {
          corner[k] = copy;
          matches[k] = true;
          break;
        }
      }
    }
    int last = 2;
    while (last >= 0 && !matches[last]) --last;
    // No corner has a fitting copy yet, so the third one gets a new copy to carry the normal.
    if (last < 0) {
      last = 2;
      corner[2] = copyOf(src[2], fn);
      matches[2] = true;
    }
    for (int k = 0; k < 3; ++k) {
      if (matches[k]) continue;
      corner[k] = shareCorners && !copies[src[k]].empty() ? copies[src[k]].front() : copyOf(src[k], fn);
    }
    // Turn the triangle (keeping its winding) so the corner with the face's normal comes last.
    for (int k = 1; k <= 3; ++k) t.push_back(corner[(last + k) % 3]);
  }
  blendShapes_.clear();  // offsets no longer match the new vertices
  setVertices(std::move(v));
  // Assigned directly, after setVertices: the indices already refer to the new vertices, and the
  // setters would only add extra revisions and clear flatShaded_.
  triangles_ = std::move(t);
  normals_ = std::move(n);
  colors_ = std::move(c);
  flatShaded_ = shareCorners;
  changed();
}

int Mesh::addBlendShape(std::string shapeName, std::vector<Vec3> deltaPositions, std::vector<Vec3> deltaNormals) {
  // Missing offsets become zero and surplus ones are cut, so a shape matches the vertex count at
  // the time it is added.
  deltaPositions.resize(vertices_.size(), Vec3(0));
  if (!deltaNormals.empty()) deltaNormals.resize(vertices_.size(), Vec3(0));
  blendShapes_.push_back({std::move(shapeName), std::move(deltaPositions), std::move(deltaNormals)});
  changed();
  return static_cast<int>(blendShapes_.size()) - 1;
}

int Mesh::blendShapeIndex(const std::string& shapeName) const {
  for (std::size_t i = 0; i < blendShapes_.size(); ++i)
    if (blendShapes_[i].name == shapeName) return static_cast<int>(i);
  // Names are not checked for duplicates on adding; the first match wins, and -1 means none.
  return -1;
}

std::vector<Vec3> Mesh::morphedVertices(const std::vector<float>& weights) const {
  std::vector<Vec3> out = vertices_;
  for (std::size_t s = 0; s < blendShapes_.size() && s < weights.size(); ++s) {
    // Weights are percentages and are not clamped: 25 moves a vertex with offset (0, 2, 0) up by
    // 0.5, and 200 goes twice the offset. Shapes add up, and those without a weight are left out.
    const float w = weights[s] / 100.0f;
    if (w == 0) continue;
    const auto& d = blendShapes_[s].deltaPositions;
    for (std::size_t i = 0; i < out.size() && i < d.size(); ++i) out[i] += d[i] * w;
  }
  return out;
}

}  // namespace dw
