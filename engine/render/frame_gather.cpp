// The renderer's CPU passes: gather, caster tracking, camera view, shadow fit and batching.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/outline.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_passes.h"
#include "engine/render/render_system.h"
#include "engine/render/scene_renderers.h"
#include "engine/scene/game_object.h"

namespace dw::render {

namespace {

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

/// What a caster's shadow depends on: its mesh, the mesh's revision and its placement.
std::uint64_t casterHash(const Mesh* mesh, const float (&model)[16]) {
  std::uint64_t h = mix(reinterpret_cast<std::uintptr_t>(mesh), mesh->revision());
  for (int i = 0; i < 16; i += 2) {
    std::uint64_t pair = 0;
    std::memcpy(&pair, &model[i], sizeof(pair));
    h = mix(h, pair);
  }
  return h;
}

/// A caster counts as still after this many frames unchanged (and from the frame it appears).
constexpr int kSettleFrames = 8;

InstanceData instanceFor(const Mat4& world, const Material& material, float rim) {
  InstanceData d;
  std::memcpy(d.model, glm::value_ptr(world), sizeof(d.model));
  const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(world)));
  std::memcpy(d.normal, glm::value_ptr(normal), sizeof(d.normal));
  d.tint[0] = material.color.r; d.tint[1] = material.color.g; d.tint[2] = material.color.b; d.tint[3] = material.color.a;
  d.rim = rim;
  return d;
}

int blendOf(const Material& m) { return !m.isTransparent() ? kOpaque : m.shading == Shading::Additive ? kAdd : kAlpha; }

bool castsOpaqueShadow(const DrawItem& it) { return it.castShadows && !it.material->isTransparent(); }

/// Runs of `order` that can share one instanced draw become batches; their records are appended to
/// the instance buffer in that order.
void batchRuns(FrameBatches& frame, const std::vector<DrawItem>& items, std::vector<Batch>& out, bool splitByLook) {
  out.clear();
  for (std::uint32_t index : frame.order) {
    const DrawItem& it = items[index];
    const int blend = blendOf(*it.material), queue = it.material->renderQueue();
    const bool doubleSided = it.mesh->doubleSided;
    Batch* last = out.empty() ? nullptr : &out.back();
    const bool joins = last && last->mesh == it.mesh &&
                       (!splitByLook || (last->program == it.program && last->doubleSided == doubleSided &&
                                         last->blend == blend && last->queue == queue));
    if (!joins) out.push_back({it.mesh, it.program, doubleSided, blend, queue, frame.instances.size(), 0, it.depth});
    ++out.back().count;
    out.back().nearest = std::min(out.back().nearest, it.depth);
    frame.instances.push_back(it.instance);
  }
}

/// The casters of one kind (still or moving) inside the light's view, by mesh, near ones first.
void orderCasters(FrameBatches& frame, const std::vector<DrawItem>& items, const Frustum& light, bool still) {
  frame.order.clear();
  for (std::uint32_t i = 0; i < items.size(); ++i) {
    const DrawItem& it = items[i];
    if (castsOpaqueShadow(it) && it.stillCaster == still && light.mayContain(it.center, it.extents)) frame.order.push_back(i);
  }
  std::sort(frame.order.begin(), frame.order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const DrawItem &x = items[a], &y = items[b];
    return x.mesh != y.mesh ? x.mesh->serial() < y.mesh->serial() : x.depth < y.depth;
  });
}

void buildShadowBatches(FrameBatches& frame, const std::vector<DrawItem>& items, const ShadowRequest& request) {
  const Mat4& lightViewProj = *request.lightViewProjection;
  const Frustum light(lightViewProj);
  // The kept map is redrawn only when the light's view, the map size or the set of still casters changes.
  orderCasters(frame, items, light, true);
  std::uint64_t sum = 0;
  for (std::uint32_t i : frame.order) sum += items[i].casterHash;
  std::uint64_t signature = mix(mix(static_cast<std::uint64_t>(request.mapSize), frame.order.size()), sum);
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; r += 2) {
      std::uint64_t pair = 0;
      std::memcpy(&pair, &lightViewProj[c][r], sizeof(pair));
      signature = mix(signature, pair);
    }
  }
  frame.stillSignature = signature;
  frame.redrawStillShadows = signature != request.keptSignature || request.keptSize != request.mapSize;
  if (frame.redrawStillShadows) batchRuns(frame, items, frame.stillShadows, false);
  orderCasters(frame, items, light, false);
  batchRuns(frame, items, frame.movingShadows, false);
  // The moving casters' footprint on the map (the light's projection is orthographic), a texel wider
  // on every side.
  Vec2 lo(1e30f), hi(-1e30f);
  for (std::uint32_t i : frame.order) {
    const DrawItem& it = items[i];
    for (int k = 0; k < 8; ++k) {
      const Vec3 corner = it.center + it.extents * Vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
      const Vec2 uv = Vec2(lightViewProj * Vec4(corner, 1)) * 0.5f + 0.5f;
      lo = glm::min(lo, uv);
      hi = glm::max(hi, uv);
    }
  }
  frame.movingRect = {};
  if (frame.order.empty()) return;
  const float side = static_cast<float>(request.mapSize);
  const auto texel = [&](float v, float pad) { return static_cast<int>(std::clamp(std::floor(v * side + pad), 0.0f, side)); };
  frame.movingRect = {texel(lo.x, -1), texel(lo.y, -1), texel(hi.x, 2), texel(hi.y, 2)};
}

void buildSurfaceBatches(FrameBatches& frame, const std::vector<DrawItem>& items, const Frustum& camera) {
  // Opaque: grouped by queue, program and mesh, each group front to back; groups ordered by their
  // nearest member so near things still fill the depth buffer first.
  frame.order.clear();
  for (std::uint32_t i = 0; i < items.size(); ++i)
    if (!items[i].material->isTransparent() && camera.mayContain(items[i].center, items[i].extents)) frame.order.push_back(i);
  std::sort(frame.order.begin(), frame.order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const DrawItem &x = items[a], &y = items[b];
    const int qx = x.material->renderQueue(), qy = y.material->renderQueue();
    if (qx != qy) return qx < qy;
    if (x.program != y.program) return x.program < y.program;
    if (x.mesh != y.mesh) return x.mesh->serial() < y.mesh->serial();
    return x.depth < y.depth;
  });
  batchRuns(frame, items, frame.opaque, true);
  std::stable_sort(frame.opaque.begin(), frame.opaque.end(), [](const Batch& a, const Batch& b) {
    return a.queue != b.queue ? a.queue < b.queue : a.nearest < b.nearest;
  });
  // Blended: strictly back to front by queue; only neighbours of one mesh and state share a draw.
  frame.order.clear();
  for (std::uint32_t i = 0; i < items.size(); ++i)
    if (items[i].material->isTransparent() && camera.mayContain(items[i].center, items[i].extents)) frame.order.push_back(i);
  std::stable_sort(frame.order.begin(), frame.order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const DrawItem &x = items[a], &y = items[b];
    const int qx = x.material->renderQueue(), qy = y.material->renderQueue();
    return qx != qy ? qx < qy : x.depth > y.depth;
  });
  batchRuns(frame, items, frame.blended, true);
}

void buildOutlineRecords(FrameBatches& frame, const std::vector<DrawItem>& items, const std::vector<Outline*>& outlines) {
  frame.outlineFirst = frame.instances.size();
  frame.outlines.clear();
  frame.outlineBounds.clear();
  for (Outline* ol : outlines) {
    frame.outlines.push_back({ol, {}});
    Bounds bounds;
    const GameObject* target = &ol->gameObject();
    for (const DrawItem& it : items) {
      if (!it.object->isChildOf(target)) continue;
      if (frame.outlines.back().second.empty()) bounds.min = bounds.max = it.center;
      bounds.min = glm::min(bounds.min, it.center - it.extents);
      bounds.max = glm::max(bounds.max, it.center + it.extents);
      frame.outlines.back().second.push_back(it.mesh);
      frame.instances.push_back(it.instance);
    }
    frame.outlineBounds.push_back(bounds);
  }
}

}  // namespace

Frustum::Frustum(const Mat4& m) {
  const glm::mat4 t = glm::transpose(m);
  planes[0] = t[3] + t[0]; planes[1] = t[3] - t[0];
  planes[2] = t[3] + t[1]; planes[3] = t[3] - t[1];
  planes[4] = t[3] + t[2]; planes[5] = t[3] - t[2];
}

bool Frustum::mayContain(Vec3 center, Vec3 extents) const {
  for (const Vec4& p : planes) {
    const Vec3 n(p);
    if (glm::dot(n, center) + glm::dot(glm::abs(n), extents) + p.w < 0) return false;
  }
  return true;
}

Vec3 FrameScene::lightDirection() const {
  return light ? math::normalizeSafe(light->transform().forward()) : math::normalizeSafe(Vec3(0.3f, -1, 0.4f));
}

bool FrameScene::shadows() const { return light && light->shadows && anyCaster; }

FrameScene gatherScene(SceneRenderers& lists, float defaultRim, std::vector<DrawItem>& items, std::vector<Renderer::Part>& parts) {
  items.clear();
  FrameScene frame{items, {}, {}, {}, nullptr, {}, false};
  lists.renderers.forEachLive([&](Renderer& renderer) {
    parts.clear();
    renderer.collectParts(parts);
    for (const Renderer::Part& part : parts) {
      if (part.mesh->triangles().empty()) continue;
      const Mesh* mesh = part.mesh.get();
      const Material* mat = renderer.sharedMaterialAt(part.materialIndex).get();
      // World bounds of the mesh bounds: centre moved, extents through the absolute rotation-scale.
      const Bounds& b = mesh->bounds();
      const Vec3 c = Vec3(part.world * Vec4(b.center(), 1));
      const glm::mat3 m(part.world);
      const Vec3 e = glm::abs(m[0]) * b.extents().x + glm::abs(m[1]) * b.extents().y + glm::abs(m[2]) * b.extents().z;
      items.push_back({mesh, mat, &renderer.gameObject(), part.slot, renderer.castShadows, renderer.receiveShadows, false, 0,
                       instanceFor(part.world, *mat, mat->getFloat("rim", defaultRim)), c, e});
      if (renderer.castShadows && !mat->isTransparent()) {
        if (!frame.anyCaster) frame.casterBounds.min = frame.casterBounds.max = c;
        frame.casterBounds.min = glm::min(frame.casterBounds.min, c - e);
        frame.casterBounds.max = glm::max(frame.casterBounds.max, c + e);
        frame.anyCaster = true;
      }
    }
  });
  lists.cameras.forEachLive([&](Camera& c) { frame.cameras.push_back(&c); });
  std::stable_sort(frame.cameras.begin(), frame.cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  lists.lights.forEachLive([&](Light& l) {
    if (!frame.light) frame.light = &l;
  });
  lists.outlines.forEachLive([&](Outline& o) { frame.outlines.push_back(&o); });
  lists.emitters.forEachLive([&](ParticleSystem& p) { frame.emitters.push_back(&p); });
  return frame;
}

void chooseSurfacePrograms(std::vector<DrawItem>& items, bool shadows) {
  for (DrawItem& it : items) {
    const Shading sh = it.material->shading;
    it.program = sh == Shading::Unlit || sh == Shading::Additive ? kUnlit : shadows && it.receiveShadows ? kLitShadowed : kLit;
    if (it.program != kUnlit && it.mesh->flatShaded()) it.program += kFaceted;
  }
}

void CasterTracker::update(std::vector<DrawItem>& items, bool shadows) {
  // A caster is still from the frame it appears until it moves, and again once it has not moved for
  // a few frames.
  ++frame_;
  if (!shadows) return;
  for (DrawItem& it : items) {
    if (!castsOpaqueShadow(it)) continue;
    it.casterHash = casterHash(it.mesh, it.instance.model);
    auto [entry, fresh] = casters_.try_emplace(mix(it.object->instanceId(), static_cast<std::uint64_t>(it.slot)));
    State& state = entry->second;
    if (fresh || state.lastFrame + 1 < frame_) {
      state.stillFrames = kSettleFrames;
    } else if (state.hash != it.casterHash) {
      state.stillFrames = 0;
    } else if (state.stillFrames < kSettleFrames) {
      ++state.stillFrames;
    }
    state.hash = it.casterHash;
    state.lastFrame = frame_;
    it.stillCaster = state.stillFrames >= kSettleFrames;
  }
  if (casters_.size() > 2 * items.size() + 64) {
    for (auto i = casters_.begin(); i != casters_.end();) i = i->second.lastFrame != frame_ ? casters_.erase(i) : std::next(i);
  }
}

CameraView cameraView(const Camera& cam, int width, int height, unsigned framebuffer) {
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const float ortho = cam.orthographicSizeFor(aspect);
  const Mat4 proj = cam.orthographic
                        ? glm::orthoLH_NO(-ortho * aspect, ortho * aspect, -ortho, ortho, cam.nearClip, cam.farClip)
                        : glm::perspectiveLH_NO(cam.fieldOfViewFor(aspect) * math::kDeg2Rad, aspect, cam.nearClip,
                                                cam.farClip);
  const Transform& t = cam.transform();
  return {&cam,
          proj * cam.view(),
          t.position(),
          t.forward(),
          t.right(),
          t.up(),
          cam.background,
          math::lerp(cam.background, Color{1, 1, 1, 1}, 0.35f),
          cam.clearColor,
          width,
          height,
          framebuffer};
}

void measureDepths(std::vector<DrawItem>& items, const CameraView& view) {
  for (DrawItem& it : items)
    it.depth = glm::dot(Vec3(it.instance.model[12], it.instance.model[13], it.instance.model[14]) - view.position, view.forward);
}

namespace {

/// A convex polygon of up to eight corners, kept on the stack: the sky's row count clips every flat
/// face of every cube in view each frame. A quadrilateral cut by two planes has at most six.
template <typename P>
struct Polygon {
  std::array<P, 8> corners;
  std::size_t size = 0;
  void add(const P& p) { corners[size++] = p; }
  const P& operator[](std::size_t i) const { return corners[i]; }
};

/// A convex polygon in clip space cut to the side of a plane where dot(plane, point) >= 0.
Polygon<Vec4> clipPolygon(const Polygon<Vec4>& polygon, Vec4 plane) {
  Polygon<Vec4> out;
  for (std::size_t i = 0; i < polygon.size; ++i) {
    const Vec4 &a = polygon[i], &b = polygon[(i + 1) % polygon.size];
    const float da = glm::dot(plane, a), db = glm::dot(plane, b);
    if (da >= 0) out.add(a);
    if ((da >= 0) != (db >= 0)) out.add(a + (b - a) * (da / (da - db)));
  }
  return out;
}

/// Whether the horizontal line at `y` crosses the convex polygon over all of [x0, x1].
bool lineCovered(const Polygon<Vec2>& polygon, float y, float x0, float x1) {
  float lo = 1e30f, hi = -1e30f;
  for (std::size_t i = 0; i < polygon.size; ++i) {
    const Vec2 &a = polygon[i], &b = polygon[(i + 1) % polygon.size];
    if ((a.y > y) == (b.y > y)) continue;
    const float x = a.x + (b.x - a.x) * ((y - a.y) / (b.y - a.y));
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  return lo <= x0 && hi >= x1;
}

/// A flat four-sided face of a built-in shape: corners centre +- u +- v, facing cross(u, v) (the side
/// its triangles face).
struct FlatFace {
  Vec3 centre, u, v;
};

/// The faces of the built-in shapes that are flat quadrilaterals: the ground plane's top, a cube's six.
std::span<const FlatFace> flatFaces(const Mesh* mesh) {
  static const Mesh* const plane = Mesh::primitive(PrimitiveShape::Plane).get();
  static const Mesh* const cube = Mesh::primitive(PrimitiveShape::Cube).get();
  static constexpr float h = 0.5f;
  static const FlatFace planeFaces[] = {{{0, 0, 0}, {0, 0, 5}, {5, 0, 0}}};
  static const FlatFace cubeFaces[] = {{{0, h, 0}, {0, 0, h}, {h, 0, 0}},  {{0, -h, 0}, {h, 0, 0}, {0, 0, h}},
                                       {{h, 0, 0}, {0, h, 0}, {0, 0, h}},  {{-h, 0, 0}, {0, 0, h}, {0, h, 0}},
                                       {{0, 0, h}, {h, 0, 0}, {0, h, 0}},  {{0, 0, -h}, {0, h, 0}, {h, 0, 0}}};
  if (mesh == plane) return planeFaces;
  if (mesh == cube) return cubeFaces;
  return {};
}

}  // namespace

int groundCoveredRows(const FrameBatches& batches, const CameraView& view) {
  const float width = static_cast<float>(view.width), height = static_cast<float>(view.height);
  int covered = 0;
  for (const Batch& b : batches.opaque) {
    const std::span<const FlatFace> faces = flatFaces(b.mesh);
    for (std::size_t k = b.first; k < b.first + b.count && !faces.empty(); ++k) {
      const Mat4 model = glm::make_mat4(batches.instances[k].model);
      for (const FlatFace& f : faces) {
        const Vec3 centre(model * Vec4(f.centre, 1)), u(model * Vec4(f.u, 0)), v(model * Vec4(f.v, 0));
        if (!b.doubleSided) {
          // Seen from behind, its triangles are culled (a mirroring placement turns both ways round).
          const Vec3 facing = glm::cross(u, v);
          if ((view.camera->orthographic ? glm::dot(facing, -view.forward) : glm::dot(facing, view.position - centre)) <= 0) continue;
        }
        Polygon<Vec4> polygon;
        for (const Vec3 corner : {centre + u + v, centre + u - v, centre - u - v, centre - u + v}) polygon.add(view.viewProjection * Vec4(corner, 1));
        // Cut where the GPU cuts it: at the near plane, and a little before the far plane so every
        // covered pixel's depth is below the far plane's.
        polygon = clipPolygon(clipPolygon(polygon, Vec4(0, 0, 1, 1)), Vec4(0, 0, -1, 1.0f - 1e-4f));
        if (polygon.size < 3) continue;
        Polygon<Vec2> pixels;
        for (std::size_t i = 0; i < polygon.size; ++i) pixels.add((Vec2(polygon[i]) / polygon[i].w * 0.5f + 0.5f) * Vec2(width, height));
        // A row counts when the lines a pixel above and below its centres cross the polygon from a
        // pixel left of the view to a pixel right of it: every centre of it then lies a pixel inside.
        int rows = 0;
        while (rows < view.height && lineCovered(pixels, static_cast<float>(rows) - 0.5f, -1.0f, width + 1.0f) &&
               lineCovered(pixels, static_cast<float>(rows) + 1.5f, -1.0f, width + 1.0f))
          ++rows;
        covered = std::max(covered, rows);
      }
    }
  }
  return covered;
}

Mat4 fitLightView(const Bounds& casters, const CameraView& view, Vec3 lightDir, const RenderSettings& settings) {
  // Cover the casters, but no more than the shadow distance around the point the camera looks at.
  const float reach = settings.shadowDistance * 0.5f;
  const Vec3 focus = view.position + view.forward * reach;
  const Vec3 lo = glm::max(casters.min, focus - Vec3(reach)), hi = glm::min(casters.max, focus + Vec3(reach));
  const bool overlap = glm::all(glm::lessThanEqual(lo, hi));
  const Vec3 boxMin = overlap ? lo : focus - Vec3(reach), boxMax = overlap ? hi : focus + Vec3(reach);
  // The light's view turns but never moves, and the map's edges snap to a coarse grid, so a camera
  // that moves a little leaves the map (and the kept map of still casters) as it was.
  const Vec3 up = std::abs(lightDir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  const Mat4 lightView = glm::lookAtLH(Vec3(0), lightDir, up);
  // Fit the map to that box as the light sees it (a square around a sphere wastes half the texels);
  // its depth range reaches every caster, so things above the box still throw their shadow in.
  Vec3 mapMin(1e30f), mapMax(-1e30f), depthMin(1e30f), depthMax(-1e30f);
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner(i & 1 ? boxMax.x : boxMin.x, i & 2 ? boxMax.y : boxMin.y, i & 4 ? boxMax.z : boxMin.z);
    const Vec3 p = Vec3(lightView * Vec4(corner, 1));
    mapMin = glm::min(mapMin, p);
    mapMax = glm::max(mapMax, p);
    const Vec3 casterCorner(i & 1 ? casters.max.x : casters.min.x, i & 2 ? casters.max.y : casters.min.y,
                            i & 4 ? casters.max.z : casters.min.z);
    const Vec3 q = Vec3(lightView * Vec4(casterCorner, 1));
    depthMin = glm::min(depthMin, q);
    depthMax = glm::max(depthMax, q);
  }
  const float step = std::max(0.5f, settings.shadowDistance / 16.0f);
  auto below = [step](float v) { return std::floor(v / step) * step; };
  auto above = [step](float v) { return std::ceil(v / step) * step; };
  const float nearZ = below(std::min(mapMin.z, depthMin.z) - 0.5f), farZ = above(mapMax.z + 0.5f);
  return glm::orthoLH_NO(below(mapMin.x - 0.5f), above(mapMax.x + 0.5f), below(mapMin.y - 0.5f), above(mapMax.y + 0.5f), nearZ,
                         farZ) *
         lightView;
}

void buildBatches(FrameBatches& out, const std::vector<DrawItem>& items, const CameraView& view, const ShadowRequest& shadows,
                  const std::vector<Outline*>& outlines) {
  out.instances.clear();
  out.stillShadows.clear();
  out.movingShadows.clear();
  out.movingRect = {};
  out.redrawStillShadows = false;
  out.stillSignature = 0;
  if (shadows.lightViewProjection) buildShadowBatches(out, items, shadows);
  buildSurfaceBatches(out, items, Frustum(view.viewProjection));
  buildOutlineRecords(out, items, outlines);
}

}  // namespace dw::render
