#pragma once
// RenderSystem: the Draw phase. Draws every camera's view of the scene — shadow map, opaque and
// transparent renderers, particles, outline highlights — then the UI overlay, and saves screenshots.
// The passes themselves are in render_passes.h.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/bitmap.h"
#include "engine/scene/runtime.h"

namespace dw {

class Scene;
class Camera;
class Painter2D;
namespace render {
struct FrameScene;
struct CameraView;
}  // namespace render

/// Look settings shared by every camera.
struct RenderSettings {
  /// Fill the background with a vertical gradient from the camera colour (top) to a paler horizon.
  bool skyGradient = true;
  /// Fog towards the horizon colour between these distances from the camera.
  float fogStart = 30.0f;
  float fogEnd = 90.0f;
  /// Side of the square shadow map in texels.
  int shadowMapSize = 1024;
  /// Shadows are drawn up to this distance in front of the camera.
  float shadowDistance = 30.0f;
  /// Strength of the rim light on lit surfaces (a material's "rim" property overrides it).
  float rim = 0.25f;
  /// The 3D view's share of the screen's width and height, scaled up to fill it (the UI is always
  /// drawn at full resolution); 0 picks one for the screen from `viewPixelBudget`.
  float viewScale = 0.0f;
  /// Pixels the 3D view may have at full resolution; a larger screen draws it at a scale that fits
  /// (never below `minimumViewScale`), since on a weak GPU the cost of a frame grows with its pixels.
  int viewPixelBudget = 540 * 960;
  /// The smallest scale the budget picks: half, or less on a screen whose pixels are much smaller
  /// than the layout's (a phone's browser at three device pixels to the CSS pixel).
  float minimumViewScale = 0.5f;
  /// Outline rims skip the pixels a coarse mask shows to be out of their reach; off, every pixel of a
  /// rim's rectangle takes all its taps (the same picture at several times the cost).
  bool outlineSkipsFarPixels = true;
  /// The sky skips the rows at the bottom of the view that the ground plane covers from side to side
  /// (the same picture; off, it tests every pixel's depth).
  bool skySkipsGroundRows = true;
  /// Particle quads are cut down to the part of their square their look can show; off, every quad is
  /// the whole square (the same picture, more pixels drawn).
  bool particleQuadsFitTheirLook = true;
  /// Time the driver's calls (RenderStats::driverMilliseconds): two clock reads a call, which in a
  /// browser are calls out of the wasm, so a page that never reads the figure turns it off.
  bool timeDriverCalls = true;
  /// The framebuffer the frame is drawn into; -1: whichever is bound when the frame starts (asked
  /// of the driver each frame, which in a browser is a call into WebGL; a page that always draws
  /// to its canvas says 0).
  int screenFramebuffer = -1;
  /// The scale of the 3D view on a `width` x `height` screen (1 for full resolution).
  float viewScaleFor(int width, int height) const;
};

/// Whether a window of `width` x `height` pixels (or filling the display) wants a depth buffer: only
/// where the 3D view is drawn at full resolution, straight onto it. Where the view is drawn smaller,
/// it has a target of its own, and a window without a depth buffer lets a software rasteriser scale
/// it up on its 8-bit path (about half the time of the blit onto a window with one). A window resized
/// across the budget still draws right either way.
bool windowWantsDepth(const RenderSettings& settings, int width, int height, bool fullscreen);

/// What the last frame cost.
struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int particles = 0;
  /// Times the kept shadow map of still casters was drawn again this frame (0 when it was reused).
  int shadowRedraws = 0;
  /// Rows of the view the sky left out this frame because the ground covers them.
  int skyRowsSkipped = 0;
  /// Wall time of the frame's render call in milliseconds, the driver's calls included.
  double cpuMilliseconds = 0.0;
  /// Of that, the time spent inside the driver's draws, uploads, clears and read-backs (0 unless
  /// RenderSettings::timeDriverCalls).
  double driverMilliseconds = 0.0;
  /// The renderer's own work: gathering, culling, sorting, batching, building vertices.
  double ownMilliseconds() const { return cpuMilliseconds - driverMilliseconds; }
};

class RenderSystem : public Subsystem {
 public:
  RenderSystem();
  ~RenderSystem() override;

  RenderSettings settings;

  /// Draw phase: draws the current scene into the bound framebuffer at the screen size (when a GL
  /// context is current), then takes a requested screenshot.
  void run(Runtime& runtime) override;
  /// Draws `scene` into the bound framebuffer (`framebuffer` is its GL name) of `width` x `height`.
  void render(Scene& scene, int width, int height, unsigned framebuffer = 0);
  /// Saves the frame as a PNG at the end of the next drawn frame; `done` (optional) gets the result.
  void requestScreenshot(std::filesystem::path path, std::function<void(bool)> done = {});
  /// True while a screenshot waits for the end of a frame.
  bool screenshotPending() const { return !screenshots_.empty(); }
  /// Draws things over the 3D view after the scene (UI canvases); called with the painter and size.
  using Overlay = std::function<void(Painter2D&, Scene&, int width, int height)>;
  /// Adds an overlay; overlays draw in the order added.
  void addOverlay(Overlay overlay) { overlays_.push_back(std::move(overlay)); }
  /// The 2D painter the overlays draw with.
  Painter2D& painter();
  const RenderStats& stats() const { return stats_; }
  /// True when a GL context is current (otherwise drawing is skipped).
  static bool contextAvailable();
  /// Compiles every program now (they otherwise compile when first drawn with); false when one fails.
  bool buildEveryProgram();

 private:
  struct Gpu;
  struct Screenshot {
    std::filesystem::path path;
    std::function<void(bool)> done;
  };
  bool ensureGpu();
  /// Binds the target and sets the state every camera starts from (a clear when there is none).
  void beginFrame(unsigned framebuffer, int width, int height, bool noCamera);
  /// One camera's picture: shadow fit, batching, shadow maps, background, opaque surfaces, sky,
  /// blended surfaces, particles and outlines.
  void renderCamera(const render::FrameScene& frame, const render::CameraView& view);
  /// The overlays (UI) over every camera's picture.
  void drawOverlays(Scene& scene, int width, int height);
  /// The framebuffer of the 3D view when it is not drawn straight onto the screen, at this size;
  /// `drawnFrom`: onto a screen without depth, where it is drawn rather than blitted when it can be.
  unsigned viewTarget(int viewWidth, int viewHeight, bool drawnFrom);
  /// True when `framebuffer` has a depth buffer (binds it).
  bool hasDepthBuffer(unsigned framebuffer);
  static bool hasExtension(const char* name);
  /// Scales the view target up into `framebuffer`.
  void presentView(unsigned framebuffer, int viewWidth, int viewHeight, int width, int height);
  std::unique_ptr<Gpu> gpu_;
  std::vector<Screenshot> screenshots_;
  std::vector<Overlay> overlays_;
  RenderStats stats_;
};

}  // namespace dw
