#pragma once
// The passes a frame of the renderer is made of (renderer internals). The CPU passes turn the
// scene's enabled renderers into draw items, fit the light's view and build the instanced batches;
// the GPU passes each own their programs and GL names and draw one part of a camera's picture:
// shadow maps, background and sky, surfaces, particles and outlines.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gpu_mesh.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"

namespace dw {

class Camera;
class GameObject;
class Light;
class Material;
class Outline;
class ParticleSystem;
struct RenderSettings;
struct RenderStats;
struct SceneRenderers;

namespace render {

/// Surface programs; each lit one has a faceted twin kFaceted further on.
enum SurfaceProgram { kUnlit = 0, kLit = 1, kLitShadowed = 2, kLitFaceted = 3, kLitShadowedFaceted = 4, kSurfacePrograms = 5 };
constexpr int kFaceted = kLitFaceted - kLit;
enum Blend { kOpaque = 0, kAlpha = 1, kAdd = 2 };

/// One mesh to draw this frame, with everything the passes ask of it.
struct DrawItem {
  const Mesh* mesh;
  const Material* material;
  const GameObject* object;
  int slot;  // which part of its renderer this is
  bool castShadows, receiveShadows;
  bool stillCaster = false;  // its shadow comes from the kept map of casters that keep still
  std::uint64_t casterHash = 0;
  InstanceData instance;  // placement and material values, as the instanced shaders read them
  Vec3 center, extents;   // world bounds
  float depth = 0;        // distance along the camera forward, for sorting
  int program = 0;        // SurfaceProgram
};

/// The six planes of a view-projection's frustum (x, y, z the inward normal, w the offset).
struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& viewProjection);
  /// False when the box lies wholly outside one plane.
  bool mayContain(Vec3 center, Vec3 extents) const;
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

/// What the frame draws, gathered from the scene's enabled lists.
struct FrameScene {
  std::vector<DrawItem>& items;
  std::vector<Camera*> cameras;  // in drawing order
  std::vector<Outline*> outlines;
  std::vector<ParticleSystem*> emitters;
  Light* light = nullptr;
  Bounds casterBounds;  // of the opaque shadow casters
  bool anyCaster = false;
  /// The light's direction of travel (a default sun without a light).
  Vec3 lightDirection() const;
  /// The light casts and something casts with it.
  bool shadows() const;
};

/// Gather: one draw item per mesh part of every live renderer (into `items`), the cameras sorted
/// by depth, the first light, the outlines and the particle systems.
FrameScene gatherScene(SceneRenderers& lists, float defaultRim, std::vector<DrawItem>& items, std::vector<Renderer::Part>& parts);
/// Picks each item's surface program from its material, its mesh and whether shadows are on.
void chooseSurfacePrograms(std::vector<DrawItem>& items, bool shadows);

/// Remembers each caster's placement between frames to tell casters that keep still (drawn into
/// the kept map) from those that moved lately (drawn every frame).
class CasterTracker {
 public:
  /// Call once a frame: with shadows on, marks each opaque caster in `items` still or moving (a frame
  /// without shadows breaks every caster's run of still frames).
  void update(std::vector<DrawItem>& items, bool shadows);

 private:
  struct State {
    std::uint64_t hash = 0;
    std::uint64_t lastFrame = 0;
    int stillFrames = 0;
  };
  std::unordered_map<std::uint64_t, State> casters_;
  std::uint64_t frame_ = 0;
};

/// One camera's view of the frame.
struct CameraView {
  const Camera* camera;
  Mat4 viewProjection;
  Vec3 position, forward, right, up;
  Color top, horizon;  // background colour and the paler horizon of the sky and fog
  bool clearColor;
  int width, height;
  unsigned framebuffer;
};
CameraView cameraView(const Camera& camera, int width, int height, unsigned framebuffer);
/// Sets each item's distance along the camera's forward.
void measureDepths(std::vector<DrawItem>& items, const CameraView& view);

/// Shadow fit: the light's orthographic view-projection over the casters, no more than the shadow
/// distance around the point the camera looks at, snapped so a small camera move keeps it.
Mat4 fitLightView(const Bounds& casters, const CameraView& view, Vec3 lightDirection, const RenderSettings& settings);

/// Texels of a shadow map, from (x0, y0) up to but not including (x1, y1).
struct MapRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

/// Batching: the frame's instance records in the order the batches read them.
struct FrameBatches {
  std::vector<InstanceData> instances;
  std::vector<Batch> stillShadows, movingShadows;  // still ones only when the kept map is redrawn
  MapRect movingRect;  // the texels the moving casters can touch
  std::vector<Batch> opaque, blended;
  /// Each outline with the meshes of its object and children; their records follow in this order.
  std::vector<std::pair<Outline*, std::vector<const Mesh*>>> outlines;
  std::vector<Bounds> outlineBounds;  // world bounds of each outline's meshes
  std::size_t outlineFirst = 0;
  bool redrawStillShadows = false;
  std::uint64_t stillSignature = 0;  // of the kept map this frame asks for
  std::vector<std::uint32_t> order;  // scratch
};
struct ShadowRequest {
  const Mat4* lightViewProjection;  // nullptr: no shadows this frame
  int mapSize;
  std::uint64_t keptSignature;  // of the kept map as it is
  int keptSize;
};
/// Sorts and groups the items into batches for the shadow maps, opaque (front to back by group)
/// and blended (back to front) surfaces, and the outline masks.
void buildBatches(FrameBatches& out, const std::vector<DrawItem>& items, const CameraView& view, const ShadowRequest& shadows,
                  const std::vector<Outline*>& outlines);
/// Uploads the instance records into `buffer`.
void uploadInstances(unsigned buffer, const std::vector<InstanceData>& instances);

/// Draws a batch with the bound program; counts it in `stats`.
void drawBatch(const Batch& batch, bool depthOnly, unsigned instanceBuffer, RenderStats& stats);

/// A depth texture for a shadow map and the framebuffer that draws into it.
struct ShadowMap {
  unsigned fbo = 0, texture = 0;
  int size = 0;
  void resize(int side);
  void abandon() { fbo = texture = 0; size = 0; }
  void release();
};

/// Shadow maps: the kept map of still casters (redrawn only when asked) and a copy of it with the
/// moving casters drawn over it, so a surface reads one map. Each frame the copy gets back only the
/// texels the moving casters touched the frame before, and they are drawn only into theirs.
class ShadowPass {
 public:
  ShadowMap still, withMoving;
  std::uint64_t stillSignature = 0;
  /// Draws the maps `batches` asks for; `depth` is the depth-only program.
  void draw(FrameBatches& batches, const Mat4& lightViewProjection, int mapSize, ShaderProgram& depth, unsigned instanceBuffer,
            const CameraView& view, RenderStats& stats);
  void abandon();
  void release();

 private:
  std::uint64_t copiedSignature_ = 0;  // of the kept map `withMoving` was last copied whole from
  MapRect touched_;                    // texels of `withMoving` the moving casters were drawn into
};

/// Background: a clear to the camera's colour, or of depth only (no colour, or the sky will colour
/// every pixel the opaque surfaces leave: `skyCovers`).
void clearBackground(const CameraView& view, bool skyCovers);

/// Rows of the view from its bottom edge that one flat face of an opaque built-in Plane or Cube (the
/// ground, a track) covers from side to side with a pixel to spare, in front of the far plane: nothing
/// behind them shows there.
int groundCoveredRows(const FrameBatches& batches, const CameraView& view);

/// Sky: a vertical gradient on the far plane, shading only what the surfaces left uncovered.
class SkyPass {
 public:
  ShaderProgram program;
  /// `fromRow`: the rows below it are covered by the ground and skipped (a software GPU would test
  /// the depth of each of their pixels only to draw none).
  void draw(const CameraView& view, unsigned emptyVao, int fromRow, RenderStats& stats);
};

/// The lights and shadow maps the lit surface programs read.
struct SurfaceLighting {
  const Light* light;
  Vec3 direction;
  const RenderSettings* settings;
  bool shadows;
  Mat4 lightViewProjection;
  unsigned shadowMap;  // the kept map, or its copy with the moving casters
};

/// Opaque and blended surfaces with the five surface programs.
class SurfacePass {
 public:
  ShaderProgram programs[kSurfacePrograms];
  /// Takes the camera's view, light, fog and shadow values (each program gets them when it first
  /// draws for this camera, so programs a scene never draws with are never compiled) and binds the
  /// shadow maps.
  void prepare(const CameraView& view, const SurfaceLighting& lighting);
  /// Opaque batches, writing depth.
  void drawOpaque(const std::vector<Batch>& batches, unsigned instanceBuffer, RenderStats& stats);
  /// Blended batches in order, testing depth without writing it.
  void drawBlended(const std::vector<Batch>& batches, unsigned instanceBuffer, RenderStats& stats);
  void abandon();

 private:
  void drawRun(const std::vector<Batch>& batches, unsigned instanceBuffer, RenderStats& stats);
  void use(int program);
  const CameraView* view_ = nullptr;
  SurfaceLighting lighting_{};
  bool prepared_[kSurfacePrograms] = {};
  bool doubleSidedSet_[kSurfacePrograms] = {};
};

/// Particles: camera-facing quads, blended, not writing depth; one program per look.
class ParticlePass {
 public:
  ShaderProgram programs[4];  // by ParticleLook
  /// `fitToLook` cuts each quad down to the part of its square the look can show.
  void draw(const std::vector<ParticleSystem*>& emitters, const CameraView& view, bool fitToLook, RenderStats& stats);
  void abandon();
  void release();

 private:
  struct Vertex {
    float x, y, z;
    std::uint8_t r, g, b, a;
    float u, v;
  };
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  std::size_t quads_ = 0;
  std::vector<Vertex> vertices_;
};

/// Outline highlights: each outlined object's silhouette into a mask, then a rim around it.
class OutlinePass {
 public:
  ShaderProgram program;
  // The mask's blocks and the blocks near a silhouette, so the rim skips the pixels far from it.
  ShaderProgram blockProgram, nearProgram;
  /// `skipFarPixels` false takes every tap for every pixel of the rim's rectangle (the same picture, slower).
  void draw(const FrameBatches& batches, const CameraView& view, ShaderProgram& depth, unsigned emptyVao, unsigned instanceBuffer,
            bool skipFarPixels, RenderStats& stats);
  void abandon();
  void release();

 private:
  unsigned fbo_ = 0, texture_ = 0;
  unsigned blockFbo_ = 0, blockTexture_ = 0, nearFbo_ = 0, nearTexture_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace render
}  // namespace dw
