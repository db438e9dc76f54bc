#pragma once
// One offscreen GL window shared by the renderer tests, and a small scene to draw into a target.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/screen.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/render_target.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"

namespace dw::test {

/// The shared window (nullptr and a reason when no GL context can be made here).
inline Window* sharedGlWindow(std::string* reason) {
  static std::string why;
  static std::unique_ptr<Window> window = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const auto cache = std::filesystem::temp_directory_path() / "dogwork-test-mesa-cache";
    setenv("MESA_SHADER_CACHE_DIR", cache.c_str(), 0);
    WindowOptions o;
    o.width = 90;
    o.height = 160;
    o.offscreen = true;
    o.vsync = false;
    return Window::open(o, &why);
  }();
  if (reason) *reason = why;
  return window.get();
}

/// A runtime with a main camera at (0, 0, -5) looking along +z, drawing into a 90 x 160 target.
class RenderFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 90, kHeight = 160;

  void SetUp() override {
    std::string reason;
    if (!sharedGlWindow(&reason)) GTEST_SKIP() << "no GL context: " << reason;
    screen::setSize(kWidth, kHeight);
    ASSERT_TRUE(target.resize(kWidth, kHeight));
    cameraObject = runtime.scene().createObject("Main Camera");
    cameraObject->setTag("MainCamera");
    cameraObject->transform().setPosition({0, 0, -5});
    camera = cameraObject->addComponent<Camera>();
    camera->background = {0, 0, 0, 1};
    renderer.settings.skyGradient = false;
  }

  /// A cube (or other shape) with an unlit colour.
  GameObject* solid(const std::string& name, Vec3 position, Color color, PrimitiveShape shape = PrimitiveShape::Cube) {
    GameObject* o = runtime.scene().createObject(name);
    o->transform().setPosition(position);
    o->addComponent<MeshFilter>()->shape = shape;
    auto* r = o->addComponent<MeshRenderer>();
    r->shading = Shading::Unlit;
    r->color = color;
    return o;
  }

  /// Draws the scene and reads the picture back.
  Bitmap draw() {
    target.bind();
    renderer.render(runtime.scene(), kWidth, kHeight, target.framebuffer());
    return target.read();
  }

  Runtime runtime;
  RenderSystem renderer;
  RenderTarget target;
  GameObject* cameraObject = nullptr;
  Camera* camera = nullptr;
};

/// Pixel colour from the lower-left corner (as screen coordinates count).
inline Color pixelAt(const Bitmap& b, int x, int yFromBottom) { return b.at(x, b.height - 1 - yFromBottom); }

inline bool near(const Color& a, const Color& b, float tolerance = 0.06f) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

}  // namespace dw::test
