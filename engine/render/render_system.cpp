/*
 * Draws a scene with OpenGL, one whole frame per render() call. The scene is gathered into draw
 * items once, then each camera in turn gets its shadow maps, background, surfaces, sky, particles
 * and outlines. The 3D view goes straight to the screen or into a target of its own that is then
 * scaled onto it, and overlays follow at full screen size. GL objects live in Gpu and belong to
 * one context; ensureGpu() must succeed before they are used, and it sets them up anew when the
 * context changes.
 */
#include "engine/render/render_system.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/screen.h"
#include "engine/render/driver_time.h"
#include "engine/render/gl.h"
#include "engine/render/gpu_mesh.h"
#include "engine/render/painter2d.h"
#include "engine/render/render_passes.h"
#include "engine/render/render_target.h"
#include "engine/render/scene_renderers.h"
#include "engine/render/shaders.h"
#include "engine/render/ui_drawer.h"
#include "engine/scene/runtime.h"

namespace dw {

// Everything tied to the GL context, together with the lists a frame fills. The lists are members
// so that their storage can be reused from one frame to the next.
struct RenderSystem::Gpu {
  render::SurfacePass surfaces;
  render::ShadowPass shadows;
  render::SkyPass sky;
  render::ParticlePass particles;
  render::OutlinePass outlines;
  ShaderProgram depth;  // depth only: the shadow maps and the outline masks
  unsigned emptyVao = 0, instanceVbo = 0;
  render::CasterTracker casters;
  render::FrameBatches batches;
  std::vector<render::DrawItem> items;
  std::vector<Renderer::Part> parts;
  void* context = nullptr;
  bool ready = false;  // programs defined and buffers made in `context`
  Painter2D painter;
  RenderTarget view;  // the 3D view when it is not drawn straight onto the screen
  ShaderProgram present;  // draws `view` onto the screen when its colour is a texture
  bool bgraTextures = false;  // GL_EXT_texture_format_BGRA8888: textures in the screen's byte order
  int defaultDepthBits = -1;  // of framebuffer 0, which keeps its buffers for the context's life

  // Forgets the GL names without deleting them, for when their context is no longer the current
  // one. The caller then records the new context and defines the programs again.
  void abandon() {
    ready = false;
    surfaces.abandon();
    shadows.abandon();
    sky.program.abandon();
    particles.abandon();
    outlines.abandon();
    depth.abandon();
    present.abandon();
    view.abandon();
    defaultDepthBits = -1;
    emptyVao = instanceVbo = 0;
  }
};

RenderSystem::RenderSystem() : gpu_(std::make_unique<Gpu>()) {
  // The UI canvases are an overlay like any other, so they are drawn after the 3D view and at
  // screen resolution.
  addOverlay([](Painter2D& painter, Scene& scene, int, int) { ui_drawing::drawCanvases(painter, scene); });
}
RenderSystem::~RenderSystem() {
  // The GL names are freed while their context is still current (a later renderer would leak them).
  Gpu& g = *gpu_;
  // GL deletes names in whichever context is current, where the same numbers may belong to other
  // objects. Nothing is deleted unless the context that made them is current.
  if (!g.context || g.context != SDL_GL_GetCurrentContext()) {
    g.view.abandon();  // its names belong to a context that is gone
    return;
  }
  g.shadows.release();
  g.outlines.release();
  g.particles.release();
  if (g.instanceVbo) glDeleteBuffers(1, &g.instanceVbo);
  if (g.emptyVao) glDeleteVertexArrays(1, &g.emptyVao);
}

bool RenderSystem::contextAvailable() { return SDL_GL_GetCurrentContext() != nullptr; }

Painter2D& RenderSystem::painter() { return gpu_->painter; }

// Returns false without a current context. With the same context and `ready` set it returns at
// once, so callers can use it on every frame.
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
  // Both arrays follow the order of SurfaceProgram, whose values index `programs`. A faceted twin
  // sits kFaceted = 2 places on: lit-shadowed at 2 has lit-shadowed-faceted at 4.
  const std::initializer_list<const char*> surfaceDefines[] = {
      {}, {"LIT"}, {"LIT", "SHADOWS"}, {"LIT", "FACETED"}, {"LIT", "SHADOWS", "FACETED"}};
  const char* const surfaceNames[] = {"unlit", "lit", "lit-shadowed", "lit-faceted", "lit-shadowed-faceted"};
  // Each program compiles when first drawn with: a scene without particles or outlines never pays
  // for theirs.
  for (int i = 0; i < render::kSurfacePrograms; ++i) {
    g.surfaces.programs[i].define(surfaceNames[i], withDefines(shaders::kSurfaceVertex, surfaceDefines[i]),
                                  withDefines(shaders::kSurfaceFragment, surfaceDefines[i]));
  }
  g.depth.define("depth", shaders::kDepthVertex, shaders::kMaskFragment);
  const std::string skyBands = "SKY_BANDS " + std::to_string(shaders::kSkyBands);
  g.sky.program.define("sky", withDefines(shaders::kSkyVertex, {skyBands.c_str()}), shaders::kSkyFragment);
  const std::string outlineBlock = "OUTLINE_BLOCK " + std::to_string(shaders::kOutlineBlock);
  g.outlines.program.define("outline", shaders::kFullscreenVertex, withDefines(shaders::kOutlineFragment, {outlineBlock.c_str()}));
  g.outlines.blockProgram.define("outline-blocks", shaders::kFullscreenVertex,
                                 withDefines(shaders::kOutlineReduceFragment, {outlineBlock.c_str(), "BLOCK_MAX"}));
  g.outlines.nearProgram.define("outline-near", shaders::kFullscreenVertex,
                                withDefines(shaders::kOutlineReduceFragment, {outlineBlock.c_str()}));
  const std::string particleVs = withDefines(shaders::kParticleVertex, {});
  // In the order of ParticleLook, since the particle programs are indexed by it.
  const char* const looks[] = {"LOOK_SOFT", "LOOK_SQUARE", "LOOK_STAR", "LOOK_RING"};
  for (int i = 0; i < 4; ++i) g.particles.programs[i].define("particles", particleVs, withDefines(shaders::kParticleFragment, {looks[i]}));
  g.present.define("present", shaders::kPresentVertex, shaders::kPresentFragment);
  g.bgraTextures = hasExtension("GL_EXT_texture_format_BGRA8888");
  glGenVertexArrays(1, &g.emptyVao);
  g.instanceVbo = makeInstanceBuffer();
  g.ready = true;
  return true;
}

bool RenderSystem::buildEveryProgram() {
  if (!ensureGpu()) return false;
  Gpu& g = *gpu_;
  bool ok = g.depth.ensureBuilt() && g.sky.program.ensureBuilt() && g.outlines.program.ensureBuilt() &&
            g.outlines.blockProgram.ensureBuilt() && g.outlines.nearProgram.ensureBuilt() && g.present.ensureBuilt();
  // ensureBuilt() stands to the left of `&&`, so each program in these two loops is still tried
  // after an earlier one has failed.
  for (auto& p : g.surfaces.programs) ok = p.ensureBuilt() && ok;
  for (auto& p : g.particles.programs) ok = p.ensureBuilt() && ok;
  return ok;
}

// Only queues the request. run() answers it after its next rendered frame; a direct call to
// render() leaves it waiting.
void RenderSystem::requestScreenshot(std::filesystem::path path, std::function<void(bool)> done) {
  screenshots_.push_back({std::move(path), std::move(done)});
}

void RenderSystem::run(Runtime& runtime) {
  if (!ensureGpu()) return;
  const Vec2 size = screen::size();
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  GLint fbo = settings.screenFramebuffer;
  // A negative setting means drawing into whatever framebuffer is bound on entry. It is read here
  // because render() changes the binding.
  if (fbo < 0) glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
  render(runtime.scene(), w, h, static_cast<unsigned>(fbo));
  if (!screenshots_.empty()) {
    // Read before the swap: afterwards the back buffer's contents are undefined.
    const Bitmap frame = Bitmap::readFramebuffer(0, 0, w, h);
    // The queue is moved out before any callback runs. A callback that asks for another screenshot
    // then adds to the emptied queue, not to the list being looped over, and is served by a later
    // run().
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
  setDriverTiming(settings.timeDriverCalls);
  // Reset before the early return, so a frame that cannot be drawn leaves empty statistics and not
  // those of the frame before.
  stats_ = {};
  if (!ensureGpu() || width <= 0 || height <= 0) return;
  Gpu& g = *gpu_;
  const render::FrameScene frame = render::gatherScene(SceneRenderers::of(scene), settings.rim, g.items, g.parts);
  const bool shadows = frame.shadows();
  render::chooseSurfacePrograms(g.items, shadows);
  // Called in frames without shadows too, because those must break each caster's run of still
  // frames.
  g.casters.update(g.items, shadows);
  const float scale = frame.cameras.empty() ? 1.0f : settings.viewScaleFor(width, height);
  // Rounded to whole pixels and at least 1, so a small scale on a tiny window cannot give an empty
  // target.
  const int viewWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
  const int viewHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
  // A screen without a depth buffer (the desktop window's) gets the 3D view from its own target
  // even at full resolution.
  const bool screenDepth = hasDepthBuffer(framebuffer);
  // Drawing directly needs both an unscaled view and a depth buffer on the screen. Without cameras
  // there is only a clear and the overlays, so neither matters.
  const bool direct = frame.cameras.empty() || (viewWidth == width && viewHeight == height && screenDepth);
  const unsigned target = direct ? framebuffer : viewTarget(viewWidth, viewHeight, !screenDepth);
  beginFrame(target, viewWidth, viewHeight, frame.cameras.empty());
  for (Camera* cam : frame.cameras) renderCamera(frame, render::cameraView(*cam, viewWidth, viewHeight, target));
  if (target != framebuffer) presentView(framebuffer, viewWidth, viewHeight, width, height);
  drawOverlays(scene, width, height);
  // Leaves blending off and depth testing on, whatever state the overlays ended in.
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  stats_.cpuMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  stats_.driverMilliseconds = driverMilliseconds();
}

// A positive viewScale wins over the pixel budget. Otherwise the square root spreads the reduction
// over both axes: a budget of 1,000,000 pixels for a 2000 x 2000 screen gives sqrt(0.25) = 0.5, a
// 1000 x 1000 view. minimumViewScale is a floor, so with 0.6 the view is 1200 x 1200 and exceeds
// the budget. The product is taken in double so that large sizes cannot overflow an int.
float RenderSettings::viewScaleFor(int width, int height) const {
  if (viewScale > 0) return std::min(viewScale, 1.0f);
  const double pixels = static_cast<double>(width) * height;
  if (viewPixelBudget <= 0 || pixels <= viewPixelBudget) return 1.0f;
  return std::max(std::min(minimumViewScale, 1.0f), static_cast<float>(std::sqrt(viewPixelBudget / pixels)));
}

bool RenderSystem::hasExtension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    // Names are fetched one by one and compared whole, so a longer name that merely contains this
    // one does not match.
    const auto* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (ext && std::strcmp(ext, name) == 0) return true;
  }
  return false;
}

bool RenderSystem::hasDepthBuffer(unsigned framebuffer) {
  Gpu& g = *gpu_;
  // Only the answer for framebuffer 0 is remembered; -1 means not asked yet. For others the
  // framebuffer is bound to be queried and stays bound, which beginFrame() later replaces with the
  // frame's target.
  if (framebuffer == 0 && g.defaultDepthBits >= 0) return g.defaultDepthBits > 0;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  GLint bits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &bits);
  if (framebuffer == 0) g.defaultDepthBits = bits;
  return bits > 0;
}

// A window needs its own depth buffer only where render() could draw straight onto it. A scaled
// view has depth in its own target, and for fullscreen the answer is always no.
bool windowWantsDepth(const RenderSettings& settings, int width, int height, bool fullscreen) {
  return !fullscreen && settings.viewScaleFor(width, height) >= 1.0f;
}

unsigned RenderSystem::viewTarget(int viewWidth, int viewHeight, bool drawnFrom) {
  Gpu& g = *gpu_;
  RenderTarget& view = g.view;
  // Onto a screen without depth the view is drawn from a texture in the screen's byte order: with
  // neither a depth buffer nor a format to convert, a software rasteriser takes its 8-bit path.
  const bool texture = drawnFrom && g.bgraTextures;
  // The layout is compared as well as the size, so a switch between texture and renderbuffer also
  // rebuilds the target.
  if (view.width() != viewWidth || view.height() != viewHeight || view.layout().bgraTexture != texture) {
    if (!view.resize(viewWidth, viewHeight, {.depth = true, .bgraTexture = texture}) && texture) {
      // Clearing the flag makes later frames ask for the renderbuffer layout directly instead of
      // failing here each time. It is set again only when ensureGpu() prepares a context.
      g.bgraTextures = false;  // the GL cannot draw into one: blit from a renderbuffer
      view.resize(viewWidth, viewHeight);
    }
  }
  return view.framebuffer();
}

void RenderSystem::presentView(unsigned framebuffer, int viewWidth, int viewHeight, int width, int height) {
  Gpu& g = *gpu_;
  if (g.view.colorTexture()) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    // The camera passes may leave other state behind, and any of these could clip, hide or tint
    // the copy, so each is set explicitly.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    g.present.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.view.colorTexture());
    // The six vertices, two triangles, take no attributes from buffers. The empty vertex array is
    // bound because core-profile GL does not draw without one.
    glBindVertexArray(g.emptyVao);
    driverCall(glDrawArrays, GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, g.view.framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  // The scissor test would clip a blit too.
  glDisable(GL_SCISSOR_TEST);
  driverCall(glBlitFramebuffer, 0, 0, viewWidth, viewHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  // Binding GL_FRAMEBUFFER sets the read and draw bindings together, so the overlays draw onto the
  // screen and no longer into a split pair.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
}

void RenderSystem::beginFrame(unsigned framebuffer, int width, int height, bool noCamera) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  // glClear obeys the scissor and the write masks, so they are opened before any clear. With
  // cameras the clearing is left to renderCamera(), once for each.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (noCamera) {
    glClearColor(0.1f, 0.1f, 0.12f, 1);
    driverCall(glClear, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);  // one fill (clearBackground)
  }
  glFrontFace(GL_CW);  // clockwise triangles face the viewer (left-handed axes)
}

void RenderSystem::renderCamera(const render::FrameScene& frame, const render::CameraView& view) {
  Gpu& g = *gpu_;
  render::measureDepths(g.items, view);
  // The light's view is fitted first, so casters outside it get no instance record.
  const bool shadows = frame.shadows();
  const Vec3 lightDirection = frame.lightDirection();
  const Mat4 lightViewProj = shadows ? render::fitLightView(frame.casterBounds, view, lightDirection, settings) : Mat4(1);
  render::FrameBatches& batches = g.batches;
  // The signature and size of the kept shadow map go in so that batching can tell whether the
  // still casters need redrawing. A null matrix stands for no shadows.
  render::buildBatches(batches, g.items, view,
                       {shadows ? &lightViewProj : nullptr, settings.shadowMapSize, g.shadows.stillSignature, g.shadows.still.size},
                       frame.outlines);
  // Every batch refers to its records by position in this one buffer, so the upload has to come
  // before the first draw, shadows included.
  render::uploadInstances(g.instanceVbo, batches.instances);
  if (shadows) g.shadows.draw(batches, lightViewProj, settings.shadowMapSize, g.depth, g.instanceVbo, view, stats_);
  const bool movingShadows = shadows && !batches.movingShadows.empty();

  const bool sky = view.clearColor && settings.skyGradient;
  render::clearBackground(view, sky);
  // Programs take these values when they first draw, so `view` must outlive both surface draws;
  // the temporary made in render() lasts until this function returns. Without moving casters the
  // kept map is read directly.
  g.surfaces.prepare(view, {frame.light, lightDirection, &settings, shadows, lightViewProj,
                            movingShadows ? g.shadows.withMoving.texture : g.shadows.still.texture});
  g.surfaces.drawOpaque(batches.opaque, g.instanceVbo, stats_);
  // The sky is drawn after the opaque surfaces so that it shades only uncovered pixels, and before
  // the blended ones because they write no depth and it would paint over them.
  if (sky) {
    const int coveredRows = settings.skySkipsGroundRows ? render::groundCoveredRows(batches, view) : 0;
    g.sky.draw(view, g.emptyVao, coveredRows, stats_);
    stats_.skyRowsSkipped += coveredRows;
  }
  g.surfaces.drawBlended(batches.blended, g.instanceVbo, stats_);
  g.particles.draw(frame.emitters, view, settings.particleQuadsFitTheirLook, stats_);
  g.outlines.draw(batches, view, g.depth, g.emptyVao, g.instanceVbo, settings.outlineSkipsFarPixels, stats_);
  glBindVertexArray(0);
}

void RenderSystem::drawOverlays(Scene& scene, int width, int height) {
  if (overlays_.empty()) return;
  gpu_->painter.begin(width, height);
  // All overlays share one begin and flush at the screen's size, so a reduced view scale does not
  // blur them. The flush counts as a single draw call in the statistics.
  for (auto& overlay : overlays_) overlay(gpu_->painter, scene, width, height);
  gpu_->painter.flush();
  ++stats_.drawCalls;
}

}  // namespace dw
