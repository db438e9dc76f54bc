#pragma once
// Mesh: vertex positions, normals, colours and triangles, with optional morph targets (blend shapes).
// Meshes are shared (shared_ptr); the GPU copy is made on first draw and refreshed after changes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace dw {

/// The built-in shapes, each about one unit across and centred on the origin.
enum class PrimitiveShape { None, Cube, Sphere, Capsule, Cylinder, Cone, Plane, Quad };

/// One morph target: offsets added to the positions (and normals) at full weight (100).
struct BlendShape {
  std::string name;
  std::vector<Vec3> deltaPositions;
  std::vector<Vec3> deltaNormals;
};

/// Axis-aligned bounds.
struct Bounds {
  Vec3 min{0}, max{0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 extents() const { return (max - min) * 0.5f; }
};

/// GL names of a mesh's GPU copy (kept here so the mesh header needs no GL).
struct GpuMesh {
  /// Where a vertex array's per-instance attributes point: a buffer and the first record.
  struct InstancesAt {
    unsigned buffer = 0;
    std::uint64_t bufferSerial = 0;  // a freed buffer's name may come back for another buffer
    std::size_t first = SIZE_MAX;    // none yet
  };
  unsigned vao = 0, vbo = 0, ibo = 0;
  int indexCount = 0;
  InstancesAt instancesAt;
  /// Positions only, equal corners shared: what depth passes draw (far fewer vertices to shade).
  unsigned depthVao = 0, depthVbo = 0, depthIbo = 0;
  int depthIndexCount = 0;
  InstancesAt depthInstancesAt;
  std::uint64_t depthRevision = 0;
  std::uint64_t revision = 0;  // mesh revision uploaded
  std::uint64_t context = 0;   // GL context generation it belongs to
};

class Mesh {
 public:
  Mesh() = default;
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  /// A shared instance of a built-in shape (built once); nullptr for None.
  static std::shared_ptr<Mesh> primitive(PrimitiveShape shape);
  /// A new mesh from vertices and triangles (index triples); normals are computed when `normals` is empty.
  static std::shared_ptr<Mesh> fromTriangles(std::vector<Vec3> vertices, std::vector<std::uint32_t> triangles,
                                             std::vector<Vec3> normals = {});

  std::string name;
  /// Draw both faces of every triangle.
  bool doubleSided = false;

  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<Vec3>& normals() const { return normals_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<std::uint32_t>& triangles() const { return triangles_; }
  /// Replaces the vertex positions; normals and colours of a different count are dropped.
  void setVertices(std::vector<Vec3> vertices);
  /// Replaces the triangles (index triples into the vertices).
  void setTriangles(std::vector<std::uint32_t> triangles);
  void setNormals(std::vector<Vec3> normals);
  /// Per-vertex colours, multiplied with the material colour.
  void setColors(std::vector<Color> colors);
  /// Smooth normals from the triangles (area weighted); faces are clockwise seen from the front.
  void recalculateNormals();
  /// Gives every triangle its face normal: the faceted low-poly look. Corners of faces with equal
  /// normals are shared; with `shareCorners` corners are shared between any faces, each triangle
  /// turned so its last corner carries its normal (far fewer vertices; see flatShaded()).
  void flatten(bool shareCorners = true);
  /// True when only each triangle's last corner has the face's normal (after flatten(true)): such a
  /// mesh is lit with the normal of that corner across the whole face.
  bool flatShaded() const { return flatShaded_; }
  /// Bounds of the vertices.
  const Bounds& bounds() const { return bounds_; }

  /// Morph targets, by index.
  const std::vector<BlendShape>& blendShapes() const { return blendShapes_; }
  /// Adds a morph target; returns its index. Normal offsets may be empty.
  int addBlendShape(std::string name, std::vector<Vec3> deltaPositions, std::vector<Vec3> deltaNormals = {});
  /// Index of the named morph target, or -1.
  int blendShapeIndex(const std::string& name) const;
  /// Positions with the morph targets applied at weights 0..100 (index i of `weights` for shape i).
  std::vector<Vec3> morphedVertices(const std::vector<float>& weights) const;

  /// Counts changes, so GPU copies know when to refresh.
  std::uint64_t revision() const { return revision_; }
  /// Number of this mesh in the order meshes were made: sorting by it, unlike by address, gives the
  /// same draw order in every run.
  std::uint64_t serial() const { return serial_; }
  /// The GPU copy (renderer use).
  GpuMesh& gpu() const { return gpu_; }

 private:
  void changed();
  static std::uint64_t nextSerial() {
    static std::uint64_t next = 0;
    return ++next;
  }
  std::vector<Vec3> vertices_, normals_;
  std::vector<Color> colors_;
  std::vector<std::uint32_t> triangles_;
  std::vector<BlendShape> blendShapes_;
  Bounds bounds_;
  std::uint64_t revision_ = 1;
  std::uint64_t serial_ = nextSerial();
  bool flatShaded_ = false;
  mutable GpuMesh gpu_;
};

}  // namespace dw
