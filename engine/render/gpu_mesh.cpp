/*
 * Keeps a mesh's vertex arrays and buffers in step with its CPU data and leaves the right vertex
 * array bound for an instanced draw. A bind first drops names from an older context generation,
 * then creates the vertex array if needed, uploads if the mesh's revision has moved, and finally
 * points the instance attributes at the requested record. The full and the depth-only copy have
 * separate buffers, revisions and instance pointers, but share one context field. A new context
 * must be announced through the generation counter before the next bind, because nothing here asks
 * GL whether old names still exist.
 */
#include "engine/render/gpu_mesh.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/render/driver_time.h"
#include "engine/render/gl.h"

namespace dw {

namespace {
// Stays 0 until the first context is announced, which releaseGpuMesh takes as no context to delete
// from.
std::uint64_t& generation() {
  static std::uint64_t g = 0;
  return g;
}
// Interleaved layout of the full copy, 28 bytes a vertex: 12 position, 12 normal, 4 colour. The
// attribute pointers in bindMesh are derived from it, so a change here must be matched there.
struct PackedVertex {
  float position[3];
  float normal[3];
  std::uint8_t color[4];
};
// Clamps, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut to 255.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(math::clamp01(v) * 255.0f + 0.5f); }
// Serial number that tells buffers apart even when GL hands out a deleted buffer's name again.
std::uint64_t instanceBuffersMade = 0;

/// Points the per-instance attributes of the bound vertex array at `buffer` from record `first` on,
/// unless they point there already. ES 3.0 has no base instance, so a draw from another record moves
/// the pointers; a vertex array keeps them, so a mesh drawn from the same record as last frame needs
/// none of these calls (in a browser each costs a call into WebGL).
void pointInstances(GpuMesh::InstancesAt& at, unsigned buffer, std::size_t first) {
  if (at.buffer == buffer && at.bufferSerial == instanceBuffersMade && at.first == first) return;
  at = {buffer, instanceBuffersMade, first};
  // glVertexAttribPointer records whichever buffer is bound to GL_ARRAY_BUFFER at the time of the
  // call, so this has to come first.
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
  // With 32 floats, a record is 128 bytes: record 3 starts at byte 384, and its tint, 25 floats
  // in, at byte 484.
  const std::size_t base = first * sizeof(InstanceData);
  auto offset = [&](std::size_t field) { return reinterpret_cast<void*>(base + field); };
  for (unsigned c = 0; c < 4; ++c)
    glVertexAttribPointer(kAttrModel + c, 4, GL_FLOAT, GL_FALSE, stride, offset(offsetof(InstanceData, model) + c * 16));
  for (unsigned c = 0; c < 3; ++c)
    glVertexAttribPointer(kAttrNormalMatrix + c, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(InstanceData, normal) + c * 12));
  glVertexAttribPointer(kAttrTint, 4, GL_FLOAT, GL_FALSE, stride, offset(offsetof(InstanceData, tint)));
  glVertexAttribPointer(kAttrRim, 1, GL_FLOAT, GL_FALSE, stride, offset(offsetof(InstanceData, rim)));
}
}  // namespace

std::uint64_t glContextGeneration() { return generation(); }
// Touches no mesh; each one notices the new number at its next bind and remakes its copy then.
void newGlContextGeneration() { ++generation(); }

unsigned makeInstanceBuffer() {
  unsigned buffer = 0;
  glGenBuffers(1, &buffer);
  ++instanceBuffersMade;  // every vertex array points its instances again
  return buffer;
}

void releaseGpuMesh(GpuMesh& gpu) {
  // Names made in another context are only forgotten, not deleted, since the same numbers may now
  // belong to unrelated objects.
  if (gpu.vao && gpu.context == generation() && generation() != 0) {
    glDeleteVertexArrays(1, &gpu.vao);
    glDeleteBuffers(1, &gpu.vbo);
    glDeleteBuffers(1, &gpu.ibo);
  }
  if (gpu.depthVao && gpu.context == generation() && generation() != 0) {
    glDeleteVertexArrays(1, &gpu.depthVao);
    glDeleteBuffers(1, &gpu.depthVbo);
    glDeleteBuffers(1, &gpu.depthIbo);
  }
  gpu = {};
}

int bindDepthMesh(const Mesh& mesh, unsigned instanceBuffer, std::size_t first) {
  GpuMesh& gpu = mesh.gpu();
  // Clears the full copy as well, because both copies hang on the same context field; bindMesh
  // then rebuilds its own part.
  if (gpu.context != generation()) gpu = {};
  if (!gpu.depthVao) {
    glGenVertexArrays(1, &gpu.depthVao);
    glGenBuffers(1, &gpu.depthVbo);
    glGenBuffers(1, &gpu.depthIbo);
    gpu.context = generation();
    glBindVertexArray(gpu.depthVao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.depthVbo);
    // The element buffer binding is stored in the vertex array, so it must be made while that
    // array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.depthIbo);
    glEnableVertexAttribArray(kAttrPosition);
    glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    for (unsigned a = kAttrModel; a <= kAttrRim; ++a) {
      glEnableVertexAttribArray(a);
      // Divisor 1 advances the attribute once per instance instead of once per vertex.
      glVertexAttribDivisor(a, 1);
    }
  } else {
    glBindVertexArray(gpu.depthVao);
  }
  if (gpu.depthRevision != mesh.revision()) {
    // Flat-shaded meshes repeat each corner once per face; the depth pass needs it only once.
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> byHash;
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> remap(mesh.vertices().size());
    for (std::size_t i = 0; i < mesh.vertices().size(); ++i) {
      const Vec3 v = mesh.vertices()[i];
      std::uint32_t bits[3];
      std::memcpy(bits, &v, sizeof(bits));
      // The key only picks a bucket. The comparison below decides whether two corners are the
      // same, so a hash collision cannot merge different points.
      const std::uint64_t key = (std::uint64_t(bits[0]) * 73856093u) ^ (std::uint64_t(bits[1]) * 19349663u) ^ (std::uint64_t(bits[2]) << 20);
      auto& bucket = byHash[key];
      std::uint32_t found = UINT32_MAX;
      for (std::uint32_t k : bucket)
        if (positions[k] == v) found = k;
      if (found == UINT32_MAX) {
        found = static_cast<std::uint32_t>(positions.size());
        positions.push_back(v);
        bucket.push_back(found);
      }
      remap[i] = found;
    }
    std::vector<std::uint32_t> indices;
    indices.reserve(mesh.triangles().size());
    // Indices are redirected to the merged positions; one beyond the vertices becomes 0.
    for (std::uint32_t t : mesh.triangles()) indices.push_back(t < remap.size() ? remap[t] : 0);
    // Binding a vertex array does not bring back GL_ARRAY_BUFFER, so the upload target has to be
    // bound explicitly.
    glBindBuffer(GL_ARRAY_BUFFER, gpu.depthVbo);
    driverCall(glBufferData, GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(Vec3)), positions.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.depthIbo);
    driverCall(glBufferData, GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    gpu.depthIndexCount = static_cast<int>(indices.size());
    gpu.depthRevision = mesh.revision();
  }
  // Done on every bind, as the requested record can change while the mesh does not. The depth
  // array has its own record because attribute pointers belong to one vertex array.
  pointInstances(gpu.depthInstancesAt, instanceBuffer, first);
  return gpu.depthIndexCount;
}

int bindMesh(const Mesh& mesh, unsigned instanceBuffer, std::size_t first) {
  GpuMesh& gpu = mesh.gpu();
  if (gpu.context != generation()) gpu = {};  // names from an earlier context mean nothing now
  if (!gpu.vao) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
    gpu.context = generation();
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glEnableVertexAttribArray(kAttrPosition);
    glEnableVertexAttribArray(kAttrNormal);
    glEnableVertexAttribArray(kAttrColor);
    glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex),
                          reinterpret_cast<void*>(offsetof(PackedVertex, position)));
    glVertexAttribPointer(kAttrNormal, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex),
                          reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
    // GL_TRUE normalises the bytes, so the shader reads 0..255 as 0..1.
    glVertexAttribPointer(kAttrColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(PackedVertex),
                          reinterpret_cast<void*>(offsetof(PackedVertex, color)));
    for (unsigned a = kAttrModel; a <= kAttrRim; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
  } else {
    glBindVertexArray(gpu.vao);
  }
  if (gpu.revision != mesh.revision()) {
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    const auto& c = mesh.colors();
    std::vector<PackedVertex> packed(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      PackedVertex& p = packed[i];
      p.position[0] = v[i].x; p.position[1] = v[i].y; p.position[2] = v[i].z;
      // Normals and colours may be fewer than the vertices; the rest get an upward normal and the
      // default colour.
      const Vec3 nn = i < n.size() ? n[i] : Vec3(0, 1, 0);
      p.normal[0] = nn.x; p.normal[1] = nn.y; p.normal[2] = nn.z;
      const Color cc = i < c.size() ? c[i] : Color{};
      p.color[0] = toByte(cc.r); p.color[1] = toByte(cc.g); p.color[2] = toByte(cc.b); p.color[3] = toByte(cc.a);
    }
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    driverCall(glBufferData, GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(PackedVertex)), packed.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    driverCall(glBufferData, GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.triangles().size() * sizeof(std::uint32_t)),
                 mesh.triangles().data(), GL_STATIC_DRAW);
    gpu.indexCount = static_cast<int>(mesh.triangles().size());
    // Remembered only after both uploads, so later binds skip them until the mesh changes again.
    gpu.revision = mesh.revision();
  }
  pointInstances(gpu.instancesAt, instanceBuffer, first);
  return gpu.indexCount;
}

}  // namespace dw
