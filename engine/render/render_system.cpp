#include "engine/render/render_system.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_map>
#include <cstring>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/driver_time.h"
#include "engine/render/gl.h"
#include "engine/render/gpu_mesh.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/outline.h"
#include "engine/render/painter2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/shader.h"
#include "engine/render/shaders.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/ui_drawer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace dw {

namespace {

struct DrawItem {
  const Mesh* mesh;
  const Material* material;
  const GameObject* object;
  int slot;  // which part of its object this is (skinned renderers draw several)
  bool castShadows, receiveShadows;
  bool stillCaster = false;   // its shadow comes from the kept map of casters that keep still
  std::uint64_t casterHash = 0;
  InstanceData instance;  // placement and material values, as the instanced shaders read them
  Vec3 center, extents;   // world bounds
  float depth = 0;        // distance along the camera forward, for sorting
  int program = 0;        // surface program (SurfaceProgram)
};

/// The six planes of a view-projection's frustum (x, y, z the inward normal, w the offset).
struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    planes[0] = t[3] + t[0]; planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1]; planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2]; planes[5] = t[3] - t[2];
  }
  /// False when the box lies wholly outside one plane.
  bool mayContain(Vec3 center, Vec3 extents) const {
    for (const Vec4& p : planes) {
      const Vec3 n(p);
      if (glm::dot(n, center) + glm::dot(glm::abs(n), extents) + p.w < 0) return false;
    }
    return true;
  }
};

/// One instanced draw: `count` records from `first` of the frame's instance buffer, all of one mesh.
struct Batch {
  const Mesh* mesh;
  int program;
  bool doubleSided;
  int blend;  // Blend
  int queue;
  std::size_t first, count;
  float nearest;
};

/// Surface programs; each lit one has a faceted twin kFaceted further on.
enum SurfaceProgram { kUnlit = 0, kLit = 1, kLitShadowed = 2, kLitFaceted = 3, kLitShadowedFaceted = 4, kSurfacePrograms = 5 };
constexpr int kFaceted = kLitFaceted - kLit;
enum Blend { kOpaque = 0, kAlpha = 1, kAdd = 2 };

struct ParticleVertex {
  float x, y, z;
  std::uint8_t r, g, b, a;
  float u, v;
};

Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(math::clamp01(v) * 255.0f + 0.5f); }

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

struct CasterState {
  std::uint64_t hash = 0;
  std::uint64_t lastFrame = 0;
  int stillFrames = kSettleFrames;
};

/// A depth texture for a shadow map and the framebuffer that draws into it.
struct ShadowMap {
  unsigned fbo = 0, texture = 0;
  int size = 0;
  void resize(int side) {
    if (texture) glDeleteTextures(1, &texture);
    if (!fbo) glGenFramebuffers(1, &fbo);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    driverCall(glTexImage2D, GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, side, side, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    // Linear filtering with depth comparison: one lookup gives a 2 x 2 blend of comparisons.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    size = side;
  }
  void abandon() { fbo = texture = 0; size = 0; }
  void release() {
    if (texture) glDeleteTextures(1, &texture);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    abandon();
  }
};

InstanceData instanceFor(const Mat4& world, const Material& material, float rim) {
  InstanceData d;
  std::memcpy(d.model, glm::value_ptr(world), sizeof(d.model));
  const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(world)));
  std::memcpy(d.normal, glm::value_ptr(normal), sizeof(d.normal));
  d.tint[0] = material.color.r; d.tint[1] = material.color.g; d.tint[2] = material.color.b; d.tint[3] = material.color.a;
  d.rim = rim;
  return d;
}

}  // namespace

struct RenderSystem::Gpu {
  ShaderProgram surface[kSurfacePrograms];
  ShaderProgram depth, sky, outline;
  ShaderProgram particles[4];  // by ParticleLook
  unsigned emptyVao = 0, instanceVbo = 0;
  // The still casters' map is kept between frames and redrawn only when they or the light's view
  // change; the moving casters are drawn each frame into a map of their own.
  ShadowMap stillShadows, movingShadows;
  std::uint64_t stillSignature = 0;
  std::unordered_map<std::uint64_t, CasterState> casters;
  std::uint64_t frame = 0;
  unsigned maskFbo = 0, maskTexture = 0;
  int maskW = 0, maskH = 0;
  unsigned particleVao = 0, particleVbo = 0, particleIbo = 0;
  std::size_t particleQuads = 0;
  void* context = nullptr;
  bool ready = false;  // programs defined and buffers made in `context`
  Painter2D painter;
  std::vector<DrawItem> items;
  std::vector<InstanceData> instances;
  std::vector<Batch> stillShadowBatches, movingShadowBatches, batches;
  std::vector<std::uint32_t> order;
  std::vector<ParticleVertex> particleVertices;
  std::vector<SkinnedMeshRenderer::Part> parts;

  void abandon() {
    ready = false;
    for (auto& p : surface) p.abandon();
    for (auto& p : particles) p.abandon();
    depth.abandon(); sky.abandon(); outline.abandon();
    emptyVao = instanceVbo = maskFbo = maskTexture = 0;
    particleVao = particleVbo = particleIbo = 0;
    stillShadows.abandon();
    movingShadows.abandon();
    stillSignature = 0;
    maskW = maskH = 0;
    particleQuads = 0;
  }
};

RenderSystem::RenderSystem() : gpu_(std::make_unique<Gpu>()) {
  addOverlay([](Painter2D& painter, Scene& scene, int, int) { ui_drawing::drawCanvases(painter, scene); });
}
RenderSystem::~RenderSystem() {
  // The GL names are freed while their context is still current (a later renderer would leak them).
  Gpu& g = *gpu_;
  if (!g.context || g.context != SDL_GL_GetCurrentContext()) return;
  g.stillShadows.release();
  g.movingShadows.release();
  if (g.maskTexture) glDeleteTextures(1, &g.maskTexture);
  if (g.maskFbo) glDeleteFramebuffers(1, &g.maskFbo);
  const unsigned buffers[] = {g.instanceVbo, g.particleVbo, g.particleIbo};
  for (unsigned b : buffers)
    if (b) glDeleteBuffers(1, &b);
  const unsigned arrays[] = {g.emptyVao, g.particleVao};
  for (unsigned a : arrays)
    if (a) glDeleteVertexArrays(1, &a);
}

bool RenderSystem::contextAvailable() { return SDL_GL_GetCurrentContext() != nullptr; }

Painter2D& RenderSystem::painter() { return gpu_->painter; }

bool RenderSystem::ensureGpu() {
  void* ctx = SDL_GL_GetCurrentContext();
  if (!ctx) return false;
  Gpu& g = *gpu_;
  if (g.context == ctx && g.ready) return true;
  if (g.context != ctx) {
    // A different context: every GL name we held belongs to the old one.
    newGlContextGeneration();
    g.abandon();
    g.context = ctx;
  }
  using shaders::withDefines;
  const std::initializer_list<const char*> surfaceDefines[] = {
      {}, {"LIT"}, {"LIT", "SHADOWS"}, {"LIT", "FACETED"}, {"LIT", "SHADOWS", "FACETED"}};
  const char* const surfaceNames[] = {"unlit", "lit", "lit-shadowed", "lit-faceted", "lit-shadowed-faceted"};
  // Each program compiles when first drawn with: a scene without particles or outlines never pays
  // for theirs.
  for (int i = 0; i < kSurfacePrograms; ++i) {
    g.surface[i].define(surfaceNames[i], withDefines(shaders::kSurfaceVertex, surfaceDefines[i]),
                        withDefines(shaders::kSurfaceFragment, surfaceDefines[i]));
  }
  g.depth.define("depth", shaders::kDepthVertex, shaders::kMaskFragment);
  g.sky.define("sky", shaders::kFullscreenVertex, shaders::kSkyFragment);
  g.outline.define("outline", shaders::kFullscreenVertex, shaders::kOutlineFragment);
  const std::string particleVs = withDefines(shaders::kParticleVertex, {});
  const char* const looks[] = {"LOOK_SOFT", "LOOK_SQUARE", "LOOK_STAR", "LOOK_RING"};
  for (int i = 0; i < 4; ++i) g.particles[i].define("particles", particleVs, withDefines(shaders::kParticleFragment, {looks[i]}));
  glGenVertexArrays(1, &g.emptyVao);
  glGenBuffers(1, &g.instanceVbo);
  g.ready = true;
  return true;
}

bool RenderSystem::buildEveryProgram() {
  if (!ensureGpu()) return false;
  Gpu& g = *gpu_;
  bool ok = g.depth.ensureBuilt() && g.sky.ensureBuilt() && g.outline.ensureBuilt();
  for (auto& p : g.surface) ok = p.ensureBuilt() && ok;
  for (auto& p : g.particles) ok = p.ensureBuilt() && ok;
  return ok;
}

void RenderSystem::requestScreenshot(std::filesystem::path path, std::function<void(bool)> done) {
  screenshots_.push_back({std::move(path), std::move(done)});
}

void RenderSystem::run(Runtime& runtime) {
  if (!ensureGpu()) return;
  const Vec2 size = screen::size();
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  GLint fbo = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
  render(runtime.scene(), w, h, static_cast<unsigned>(fbo));
  if (!screenshots_.empty()) {
    // Read before the swap: afterwards the back buffer's contents are undefined.
    const Bitmap frame = Bitmap::readFramebuffer(0, 0, w, h);
    auto pending = std::move(screenshots_);
    screenshots_.clear();
    for (auto& s : pending) {
      const bool ok = frame.savePng(s.path);
      if (s.done) s.done(ok);
    }
  }
}

void RenderSystem::render(Scene& scene, int width, int height, unsigned framebuffer) {
  const auto started = std::chrono::steady_clock::now();
  resetDriverMilliseconds();
  stats_ = {};
  if (!ensureGpu() || width <= 0 || height <= 0) return;
  Gpu& g = *gpu_;

  // ---- gather what to draw ----
  g.items.clear();
  std::vector<Camera*> cameras;
  std::vector<Outline*> outlines;
  std::vector<ParticleSystem*> emitters;
  Light* light = nullptr;
  Bounds casterBounds;
  bool anyCaster = false;
  auto addItem = [&](const Mesh* mesh, const Material* mat, const Mat4& world, const GameObject* obj, int slot, bool cast,
                     bool receive) {
    // World bounds of the mesh bounds: centre moved, extents through the absolute rotation-scale.
    const Bounds& b = mesh->bounds();
    const Vec3 c = Vec3(world * Vec4(b.center(), 1));
    const glm::mat3 m(world);
    const Vec3 e = glm::abs(m[0]) * b.extents().x + glm::abs(m[1]) * b.extents().y + glm::abs(m[2]) * b.extents().z;
    g.items.push_back({mesh, mat, obj, slot, cast, receive, false, 0, instanceFor(world, *mat, mat->getFloat("rim", settings.rim)), c, e});
    if (cast && !mat->isTransparent()) {
      if (!anyCaster) casterBounds.min = casterBounds.max = c;
      casterBounds.min = glm::min(casterBounds.min, c - e);
      casterBounds.max = glm::max(casterBounds.max, c + e);
      anyCaster = true;
    }
  };
  for (Component* c : scene.components()) {
    if (!c->isAlive() || !c->enabled() || !c->gameObject().activeInHierarchy()) continue;
    if (auto* mr = dynamic_cast<MeshRenderer*>(c)) {
      auto* filter = c->gameObject().getComponent<MeshFilter>();
      if (!filter) continue;
      std::shared_ptr<Mesh> mesh = mr->morphed(filter->mesh());
      if (!mesh || mesh->triangles().empty()) continue;
      addItem(mesh.get(), mr->sharedMaterial().get(), c->transform().localToWorld(), &c->gameObject(), 0, mr->castShadows,
              mr->receiveShadows);
    } else if (auto* smr = dynamic_cast<SkinnedMeshRenderer*>(c)) {
      g.parts.clear();
      smr->collectParts(g.parts);
      int slot = 0;
      for (auto& part : g.parts) {
        ++slot;
        if (part.mesh->triangles().empty()) continue;
        addItem(part.mesh.get(), smr->sharedMaterialAt(part.materialIndex).get(), part.world, &c->gameObject(), slot,
                smr->castShadows, smr->receiveShadows);
      }
    } else if (auto* cam = dynamic_cast<Camera*>(c)) {
      cameras.push_back(cam);
    } else if (auto* ol = dynamic_cast<Outline*>(c)) {
      outlines.push_back(ol);
    } else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) {
      emitters.push_back(ps);
    } else if (!light) {
      light = dynamic_cast<Light*>(c);
    }
  }
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (cameras.empty()) {
    glClearColor(0.1f, 0.1f, 0.12f, 1);
    driverCall(glClear, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  glFrontFace(GL_CW);  // clockwise triangles face the viewer (left-handed axes)

  const Vec3 lightDir = light ? math::normalizeSafe(light->transform().forward()) : math::normalizeSafe(Vec3(0.3f, -1, 0.4f));
  const bool shadows = light && light->shadows && anyCaster;
  for (DrawItem& it : g.items) {
    const Shading sh = it.material->shading;
    it.program = sh == Shading::Unlit || sh == Shading::Additive ? kUnlit : shadows && it.receiveShadows ? kLitShadowed : kLit;
    if (it.program != kUnlit && it.mesh->flatShaded()) it.program += kFaceted;
  }
  // Which casters kept still: a caster is still from the frame it appears until it moves, and again
  // once it has not moved for a few frames.
  ++g.frame;
  if (shadows) {
    for (DrawItem& it : g.items) {
      if (!it.castShadows || it.material->isTransparent()) continue;
      it.casterHash = casterHash(it.mesh, it.instance.model);
      auto [entry, fresh] = g.casters.try_emplace(mix(it.object->instanceId(), static_cast<std::uint64_t>(it.slot)));
      CasterState& state = entry->second;
      if (fresh || state.lastFrame + 1 < g.frame) {
        state.stillFrames = kSettleFrames;
      } else if (state.hash != it.casterHash) {
        state.stillFrames = 0;
      } else if (state.stillFrames < kSettleFrames) {
        ++state.stillFrames;
      }
      state.hash = it.casterHash;
      state.lastFrame = g.frame;
      it.stillCaster = state.stillFrames >= kSettleFrames;
    }
    if (g.casters.size() > 2 * g.items.size() + 64) {
      for (auto i = g.casters.begin(); i != g.casters.end();) i = i->second.lastFrame != g.frame ? g.casters.erase(i) : std::next(i);
    }
  }
  auto blendOf = [](const Material& m) { return !m.isTransparent() ? kOpaque : m.shading == Shading::Additive ? kAdd : kAlpha; };
  // Runs of the sorted order that can share one instanced draw become batches; their records are
  // appended to the frame's instance buffer in that order.
  auto batchRuns = [&](std::vector<Batch>& out, bool splitByLook) {
    out.clear();
    for (std::uint32_t index : g.order) {
      const DrawItem& it = g.items[index];
      const int blend = blendOf(*it.material), queue = it.material->renderQueue();
      const bool doubleSided = it.mesh->doubleSided;
      Batch* last = out.empty() ? nullptr : &out.back();
      const bool joins = last && last->mesh == it.mesh &&
                         (!splitByLook || (last->program == it.program && last->doubleSided == doubleSided &&
                                           last->blend == blend && last->queue == queue));
      if (!joins) out.push_back({it.mesh, it.program, doubleSided, blend, queue, g.instances.size(), 0, it.depth});
      ++out.back().count;
      out.back().nearest = std::min(out.back().nearest, it.depth);
      g.instances.push_back(it.instance);
    }
  };
  auto drawBatch = [&](const Batch& b, bool depthOnly) {
    const int n = depthOnly ? bindDepthMesh(*b.mesh) : bindMesh(*b.mesh);
    bindInstances(g.instanceVbo, b.first);
    driverCall(glDrawElementsInstanced, GL_TRIANGLES, n, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
    ++stats_.drawCalls;
    stats_.triangles += n / 3 * static_cast<int>(b.count);
  };

  for (Camera* cam : cameras) {
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const Mat4 view = cam->view();
    const Mat4 proj = cam->orthographic
                          ? glm::orthoLH_NO(-cam->orthographicSize * aspect, cam->orthographicSize * aspect,
                                            -cam->orthographicSize, cam->orthographicSize, cam->nearClip, cam->farClip)
                          : glm::perspectiveLH_NO(cam->fieldOfView * math::kDeg2Rad, aspect, cam->nearClip, cam->farClip);
    const Mat4 viewProj = proj * view;
    const Vec3 camPos = cam->transform().position();
    const Vec3 camFwd = cam->transform().forward();
    const Color top = cam->background;
    const Color horizon = math::lerp(top, Color{1, 1, 1, 1}, 0.35f);
    for (DrawItem& it : g.items) it.depth = glm::dot(Vec3(it.instance.model[12], it.instance.model[13], it.instance.model[14]) - camPos, camFwd);
    // The light's view is fitted first, so casters outside it get no instance record.
    Mat4 lightViewProj(1);
    if (shadows) {
      // Cover the casters, but no more than the shadow distance around the point the camera looks at.
      const float reach = settings.shadowDistance * 0.5f;
      const Vec3 focus = camPos + camFwd * reach;
      const Vec3 lo = glm::max(casterBounds.min, focus - Vec3(reach)), hi = glm::min(casterBounds.max, focus + Vec3(reach));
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
        const Vec3 casterCorner(i & 1 ? casterBounds.max.x : casterBounds.min.x, i & 2 ? casterBounds.max.y : casterBounds.min.y,
                                i & 4 ? casterBounds.max.z : casterBounds.min.z);
        const Vec3 q = Vec3(lightView * Vec4(casterCorner, 1));
        depthMin = glm::min(depthMin, q);
        depthMax = glm::max(depthMax, q);
      }
      const float step = std::max(0.5f, settings.shadowDistance / 16.0f);
      auto below = [step](float v) { return std::floor(v / step) * step; };
      auto above = [step](float v) { return std::ceil(v / step) * step; };
      const float nearZ = below(std::min(mapMin.z, depthMin.z) - 0.5f), farZ = above(mapMax.z + 0.5f);
      lightViewProj = glm::orthoLH_NO(below(mapMin.x - 0.5f), above(mapMax.x + 0.5f), below(mapMin.y - 0.5f),
                                      above(mapMax.y + 0.5f), nearZ, farZ) *
                      lightView;
    }
    const Frustum cameraFrustum(viewProj), lightFrustum(lightViewProj);

    // ---- instance records: shadow casters by mesh, opaque surfaces, blended surfaces, outline masks ----
    g.instances.clear();
    g.stillShadowBatches.clear();
    g.movingShadowBatches.clear();
    bool redrawStill = false;
    std::uint64_t stillSignature = 0;
    if (shadows) {
      auto casters = [&](bool still) {
        g.order.clear();
        for (std::uint32_t i = 0; i < g.items.size(); ++i) {
          const DrawItem& it = g.items[i];
          if (it.castShadows && !it.material->isTransparent() && it.stillCaster == still &&
              lightFrustum.mayContain(it.center, it.extents))
            g.order.push_back(i);
        }
        std::sort(g.order.begin(), g.order.end(), [&](std::uint32_t a, std::uint32_t b) {
          const DrawItem &x = g.items[a], &y = g.items[b];
          return x.mesh != y.mesh ? x.mesh < y.mesh : x.depth < y.depth;
        });
      };
      // The kept map is redrawn only when the light's view, the map size or the set of still casters changes.
      casters(true);
      std::uint64_t sum = 0;
      for (std::uint32_t i : g.order) sum += g.items[i].casterHash;
      stillSignature = mix(mix(static_cast<std::uint64_t>(settings.shadowMapSize), g.order.size()), sum);
      for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; r += 2) {
          std::uint64_t pair = 0;
          std::memcpy(&pair, &lightViewProj[c][r], sizeof(pair));
          stillSignature = mix(stillSignature, pair);
        }
      }
      redrawStill = stillSignature != g.stillSignature || g.stillShadows.size != settings.shadowMapSize;
      if (redrawStill) batchRuns(g.stillShadowBatches, false);
      casters(false);
      batchRuns(g.movingShadowBatches, false);
    }
    // Opaque: grouped by queue, program and mesh, each group front to back; groups ordered by their
    // nearest member so near things still fill the depth buffer first.
    g.order.clear();
    for (std::uint32_t i = 0; i < g.items.size(); ++i)
      if (!g.items[i].material->isTransparent() && cameraFrustum.mayContain(g.items[i].center, g.items[i].extents)) g.order.push_back(i);
    std::sort(g.order.begin(), g.order.end(), [&](std::uint32_t a, std::uint32_t b) {
      const DrawItem &x = g.items[a], &y = g.items[b];
      const int qx = x.material->renderQueue(), qy = y.material->renderQueue();
      if (qx != qy) return qx < qy;
      if (x.program != y.program) return x.program < y.program;
      if (x.mesh != y.mesh) return x.mesh < y.mesh;
      return x.depth < y.depth;
    });
    batchRuns(g.batches, true);
    std::stable_sort(g.batches.begin(), g.batches.end(), [](const Batch& a, const Batch& b) {
      return a.queue != b.queue ? a.queue < b.queue : a.nearest < b.nearest;
    });
    const std::size_t opaqueBatches = g.batches.size();
    // Blended: strictly back to front by queue; only neighbours of one mesh and state share a draw.
    g.order.clear();
    for (std::uint32_t i = 0; i < g.items.size(); ++i)
      if (g.items[i].material->isTransparent() && cameraFrustum.mayContain(g.items[i].center, g.items[i].extents)) g.order.push_back(i);
    std::stable_sort(g.order.begin(), g.order.end(), [&](std::uint32_t a, std::uint32_t b) {
      const DrawItem &x = g.items[a], &y = g.items[b];
      const int qx = x.material->renderQueue(), qy = y.material->renderQueue();
      return qx != qy ? qx < qy : x.depth > y.depth;
    });
    std::vector<Batch> blended;
    batchRuns(blended, true);
    g.batches.insert(g.batches.end(), blended.begin(), blended.end());
    const std::size_t outlineFirst = g.instances.size();
    std::vector<std::pair<Outline*, std::vector<const Mesh*>>> outlineMeshes;
    for (Outline* ol : outlines) {
      outlineMeshes.push_back({ol, {}});
      const GameObject* target = &ol->gameObject();
      for (const DrawItem& it : g.items) {
        if (!it.object->isChildOf(target)) continue;
        outlineMeshes.back().second.push_back(it.mesh);
        g.instances.push_back(it.instance);
      }
    }
    if (!g.instances.empty()) {
      glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
      driverCall(glBufferData, GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.instances.size() * sizeof(InstanceData)), g.instances.data(),
                   GL_STREAM_DRAW);
    }

    // ---- shadow map: an orthographic view from the light over what lies in front of the camera ----
    const bool movingShadows = shadows && !g.movingShadowBatches.empty();
    if (shadows) {
      for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE2}) {
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, 0);  // never sample a map while drawing into it
      }
      glActiveTexture(GL_TEXTURE0);
      const int side = settings.shadowMapSize;
      if (g.stillShadows.size != side) g.stillShadows.resize(side);
      glViewport(0, 0, side, side);
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_TRUE);
      glDisable(GL_CULL_FACE);
      glDisable(GL_BLEND);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(1.5f, 3.0f);
      g.depth.use();
      g.depth.set("uViewProjection", lightViewProj);
      if (redrawStill) {
        glBindFramebuffer(GL_FRAMEBUFFER, g.stillShadows.fbo);
        driverCall(glClear, GL_DEPTH_BUFFER_BIT);
        for (const Batch& b : g.stillShadowBatches) drawBatch(b, true);
        g.stillSignature = stillSignature;
        ++stats_.shadowRedraws;
      }
      if (movingShadows) {
        // Only the tiles the moving casters touch are drawn, so this map costs little.
        if (g.movingShadows.size != side) g.movingShadows.resize(side);
        glBindFramebuffer(GL_FRAMEBUFFER, g.movingShadows.fbo);
        driverCall(glClear, GL_DEPTH_BUFFER_BIT);
        for (const Batch& b : g.movingShadowBatches) drawBatch(b, true);
      }
      glDisable(GL_POLYGON_OFFSET_FILL);
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
      glViewport(0, 0, width, height);
    }

    // ---- background: a clear; the sky gradient fills what the opaque surfaces leave ----
    const bool sky = cam->clearColor && settings.skyGradient;
    if (cam->clearColor) {
      glClearColor(top.r, top.g, top.b, 1);
      driverCall(glClear, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
      driverCall(glClear, GL_DEPTH_BUFFER_BIT);
    }

    // ---- surfaces: opaque batches, the sky, then blended batches back to front ----
    for (int i = 0; i < kSurfacePrograms; ++i) {
      ShaderProgram& p = g.surface[i];
      p.use();
      p.set("uViewProjection", viewProj);
      if (i == kUnlit) continue;
      p.set("uLightDirection", lightDir);
      p.set("uLightColor", light ? rgb(light->color) * light->intensity : Vec3(0.9f));
      p.set("uSkyAmbient", light ? rgb(light->skyAmbient) : Vec3(0.6f, 0.65f, 0.75f));
      p.set("uGroundAmbient", light ? rgb(light->groundAmbient) : Vec3(0.35f, 0.33f, 0.3f));
      p.set("uCameraPosition", camPos);
      p.set("uFogColor", rgb(horizon));
      p.set("uFog", Vec2(settings.fogStart, settings.fogEnd));
      p.set("uDoubleSided", 0);
      if (i != kLitShadowed && i != kLitShadowedFaceted) continue;
      p.set("uLightViewProjection", lightViewProj);
      p.set("uShadowStrength", shadows ? light->shadowStrength : 0.0f);
      p.set("uShadowMap", 1);
      p.set("uMovingShadowMap", 2);
      p.set("uMovingShadows", movingShadows ? 1 : 0);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? g.stillShadows.texture : 0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, movingShadows ? g.movingShadows.texture : 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    int program = -1, blendState = kOpaque, cullState = -1;
    bool doubleSidedSet[kSurfacePrograms] = {};
    for (std::size_t bi = 0; bi < g.batches.size(); ++bi) {
      const Batch& b = g.batches[bi];
      if (bi == opaqueBatches && sky) {
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        cullState = 0;
        g.sky.use();
        g.sky.set("uTop", rgb(top));
        g.sky.set("uHorizon", rgb(horizon));
        glBindVertexArray(g.emptyVao);
        driverCall(glDrawArrays, GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;
        program = -1;
      }
      if (b.program != program) {
        g.surface[b.program].use();
        program = b.program;
      }
      if (b.blend != blendState) {
        if (b.blend == kOpaque) {
          glDisable(GL_BLEND);
        } else {
          glEnable(GL_BLEND);
          if (b.blend == kAdd) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
          else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        }
        glDepthMask(b.blend == kOpaque ? GL_TRUE : GL_FALSE);
        blendState = b.blend;
      }
      const int cull = b.doubleSided ? 0 : 1;
      if (cull != cullState) {
        if (cull) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
        cullState = cull;
      }
      if (b.program != kUnlit && doubleSidedSet[b.program] != b.doubleSided) {
        g.surface[b.program].set("uDoubleSided", b.doubleSided ? 1 : 0);
        doubleSidedSet[b.program] = b.doubleSided;
      }
      drawBatch(b, false);
    }
    if (opaqueBatches == g.batches.size() && sky) {
      glDepthMask(GL_FALSE);
      glDisable(GL_BLEND);
      g.sky.use();
      g.sky.set("uTop", rgb(top));
      g.sky.set("uHorizon", rgb(horizon));
      glBindVertexArray(g.emptyVao);
      driverCall(glDrawArrays, GL_TRIANGLES, 0, 3);
      ++stats_.drawCalls;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);

    // ---- particles: camera-facing quads, blended, no depth writes ----
    if (!emitters.empty()) {
      const Vec3 right = cam->transform().right(), upv = cam->transform().up();
      for (auto& p : g.particles) {
        p.use();
        p.set("uViewProjection", viewProj);
      }
      glEnable(GL_BLEND);
      glDepthMask(GL_FALSE);
      if (!g.particleVao) {
        glGenVertexArrays(1, &g.particleVao);
        glGenBuffers(1, &g.particleVbo);
        glGenBuffers(1, &g.particleIbo);
        glBindVertexArray(g.particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, g.particleVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.particleIbo);
        const auto stride = static_cast<GLsizei>(sizeof(ParticleVertex));
        glEnableVertexAttribArray(kAttrPosition);
        glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, x)));
        glEnableVertexAttribArray(kAttrColor);
        glVertexAttribPointer(kAttrColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, r)));
        glEnableVertexAttribArray(kAttrUv);
        glVertexAttribPointer(kAttrUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, u)));
      }
      glBindVertexArray(g.particleVao);
      for (ParticleSystem* ps : emitters) {
        const auto& list = ps->particles();
        if (list.empty()) continue;
        const Mat4 toWorld = ps->worldSpace ? Mat4(1) : ps->transform().localToWorld();
        g.particleVertices.clear();
        for (const auto& p : list) {
          const Vec3 center = Vec3(toWorld * Vec4(p.position, 1));
          const float a = p.rotation * math::kDeg2Rad, half = p.size * 0.5f;
          const Vec3 rx = (right * std::cos(a) + upv * std::sin(a)) * half;
          const Vec3 ry = (upv * std::cos(a) - right * std::sin(a)) * half;
          const std::uint8_t r = toByte(p.color.r), gg = toByte(p.color.g), b = toByte(p.color.b), al = toByte(p.color.a);
          const Vec3 corners[4] = {center - rx - ry, center + rx - ry, center - rx + ry, center + rx + ry};
          const float uvs[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
          for (int k = 0; k < 4; ++k)
            g.particleVertices.push_back({corners[k].x, corners[k].y, corners[k].z, r, gg, b, al, uvs[k][0], uvs[k][1]});
        }
        const std::size_t quads = list.size();
        if (quads > g.particleQuads) {
          g.particleQuads = std::max<std::size_t>(quads, 256);
          std::vector<std::uint32_t> idx;
          for (std::uint32_t q = 0; q < g.particleQuads; ++q) idx.insert(idx.end(), {q * 4, q * 4 + 2, q * 4 + 3, q * 4, q * 4 + 3, q * 4 + 1});
          driverCall(glBufferData, GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
        }
        glBindBuffer(GL_ARRAY_BUFFER, g.particleVbo);
        driverCall(glBufferData, GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.particleVertices.size() * sizeof(ParticleVertex)),
                     g.particleVertices.data(), GL_STREAM_DRAW);
        if (ps->additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        g.particles[std::clamp(static_cast<int>(ps->look), 0, 3)].use();
        driverCall(glDrawElements, GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        stats_.particles += static_cast<int>(quads);
      }
      glDepthMask(GL_TRUE);
    }

    // ---- outline highlight: silhouette mask, then a rim around it ----
    std::size_t outlineRecord = outlineFirst;
    for (auto& [ol, meshes] : outlineMeshes) {
      if (g.maskW != width || g.maskH != height) {
        if (!g.maskFbo) glGenFramebuffers(1, &g.maskFbo);
        if (g.maskTexture) glDeleteTextures(1, &g.maskTexture);
        glGenTextures(1, &g.maskTexture);
        glBindTexture(GL_TEXTURE_2D, g.maskTexture);
        driverCall(glTexImage2D, GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, g.maskFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.maskTexture, 0);
        g.maskW = width;
        g.maskH = height;
      }
      glBindFramebuffer(GL_FRAMEBUFFER, g.maskFbo);
      glClearColor(0, 0, 0, 0);
      driverCall(glClear, GL_COLOR_BUFFER_BIT);
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_BLEND);
      g.depth.use();
      g.depth.set("uViewProjection", viewProj);
      bool any = false;
      for (const Mesh* mesh : meshes) {
        drawBatch({mesh, 0, false, kOpaque, 0, outlineRecord++, 1, 0}, true);
        any = true;
      }
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
      if (!any) continue;
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
      g.outline.use();
      g.outline.set("uMask", 0);
      g.outline.set("uTexel", Vec2(1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height)));
      g.outline.set("uWidth", std::max(1.0f, ol->width));
      g.outline.set("uColor", ol->color);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, g.maskTexture);
      glBindVertexArray(g.emptyVao);
      driverCall(glDrawArrays, GL_TRIANGLES, 0, 3);
      ++stats_.drawCalls;
    }
    glBindVertexArray(0);
  }

  // ---- overlays (UI) ----
  if (!overlays_.empty()) {
    g.painter.begin(width, height);
    for (auto& overlay : overlays_) overlay(g.painter, scene, width, height);
    g.painter.flush();
    ++stats_.drawCalls;
  }
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  stats_.cpuMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  stats_.driverMilliseconds = driverMilliseconds();
}

}  // namespace dw
