#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/render/light.h"
#include "engine/render/outline.h"
#include "engine/render/painter2d.h"
#include "engine/render/particle_system.h"
#include "engine/core/log.h"
#include "engine/render/screenshot.h"
#include "engine/render/shader.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "tests/engine/render/gl_fixture.h"

namespace dw::test {
namespace {

constexpr Color kRed{1, 0, 0, 1}, kBlack{0, 0, 0, 1};

TEST_F(RenderFixture, VisibleCubeIsDrawnAndHiddenOnesAreNot) {
  struct Case {
    const char* what;
    void (*change)(GameObject&);
    Color expected;
  };
  const Case cases[] = {
      {"visible", [](GameObject&) {}, kRed},
      {"object inactive", [](GameObject& o) { o.setActive(false); }, kBlack},
      {"renderer disabled", [](GameObject& o) { o.getComponent<MeshRenderer>()->setEnabled(false); }, kBlack},
      {"parent inactive",
       [](GameObject& o) {
         GameObject* parent = o.scene().createObject("Parent");
         o.setParent(parent);
         parent->setActive(false);
       },
       kBlack},
      {"renderer switched off and on again",
       [](GameObject& o) {
         o.getComponent<MeshRenderer>()->setEnabled(false);
         o.getComponent<MeshRenderer>()->setEnabled(true);
       },
       kRed},
      {"object switched off and on again",
       [](GameObject& o) {
         o.setActive(false);
         o.setActive(true);
       },
       kRed},
      {"destroyed at the end of the frame", [](GameObject& o) { o.scene().destroy(&o); }, kBlack},
      {"renderer destroyed", [](GameObject& o) { o.scene().destroyImmediate(o.getComponent<MeshRenderer>()); }, kBlack},
  };
  for (const Case& c : cases) {
    GameObject* cube = solid("Cube", {0, 0, 0}, kRed);
    c.change(*cube);
    const Bitmap frame = draw();
    EXPECT_TRUE(near(pixelAt(frame, kWidth / 2, kHeight / 2), c.expected)) << c.what;
    runtime.scene().destroyImmediate(cube->parent() ? cube->parent() : cube);
    runtime.scene().flushDestroyed(0);
  }
}

// Cameras of equal depth draw in the order they were made, however often they are switched.
TEST_F(RenderFixture, CamerasOfEqualDepthKeepTheirOrderWhenSwitched) {
  GameObject* second = runtime.scene().createObject("Second Camera");
  second->transform().setPosition({0, 0, -5});
  auto* later = second->addComponent<Camera>();
  later->background = {0, 1, 0, 1};
  const Color green{0, 1, 0, 1};
  EXPECT_TRUE(near(pixelAt(draw(), kWidth / 2, kHeight / 2), green));
  camera->setEnabled(false);
  camera->setEnabled(true);
  EXPECT_TRUE(near(pixelAt(draw(), kWidth / 2, kHeight / 2), green));
  cameraObject->setActive(false);
  cameraObject->setActive(true);
  EXPECT_TRUE(near(pixelAt(draw(), kWidth / 2, kHeight / 2), green));
  later->depth = -1;  // now the first camera draws over it
  EXPECT_TRUE(near(pixelAt(draw(), kWidth / 2, kHeight / 2), kBlack));
}

TEST_F(RenderFixture, OwnMaterialInstanceTintsOnlyThatRenderer) {
  GameObject* left = solid("Left", {-1, 0, 0}, {1, 1, 1, 1});
  GameObject* right = solid("Right", {1, 0, 0}, {1, 1, 1, 1});
  auto* l = left->getComponent<MeshRenderer>();
  auto* r = right->getComponent<MeshRenderer>();
  ASSERT_EQ(l->sharedMaterial(), r->sharedMaterial());
  l->material().color = {0, 0, 1, 1};
  const Bitmap frame = draw();
  const Vec3 ls = camera->worldToScreen({-1, 0, -0.5f}), rs = camera->worldToScreen({1, 0, -0.5f});
  EXPECT_TRUE(near(pixelAt(frame, int(ls.x), int(ls.y)), {0, 0, 1, 1}));
  EXPECT_TRUE(near(pixelAt(frame, int(rs.x), int(rs.y)), {1, 1, 1, 1}));
  EXPECT_NE(l->sharedMaterial(), r->sharedMaterial());
}

// The sky fades from the camera's colour at the top to a paler horizon at the bottom, whatever the
// scene draws before it.
TEST_F(RenderFixture, SkyGradientShowsWhateverWasDrawnBeforeIt) {
  renderer.settings.skyGradient = true;
  camera->background = {0.2f, 0.4f, 0.8f, 1};
  const Color top = camera->background, horizon = math::lerp(top, Color{1, 1, 1, 1}, 0.35f);
  struct Case {
    const char* what;
    std::function<void()> add;
  };
  const Case cases[] = {
      {"nothing", [] {}},
      {"a cube", [this] { solid("Cube", {0, 0, 0}, kRed); }},
      {"a cube behind a blended quad",
       [this] {
         solid("Cube", {0, 0, 2}, kRed);
         solid("Glass", {0, 0, 0}, {0, 1, 0, 0.5f}, PrimitiveShape::Quad)->getComponent<MeshRenderer>()->shading = Shading::Transparent;
       }},
  };
  for (const Case& c : cases) {
    c.add();
    const Bitmap frame = draw();
    EXPECT_TRUE(near(pixelAt(frame, 1, kHeight - 1), top, 0.02f)) << c.what;
    EXPECT_TRUE(near(pixelAt(frame, 1, 0), horizon, 0.02f)) << c.what;
    for (const char* name : {"Cube", "Glass"}) {
      if (GameObject* o = runtime.scene().find(name)) runtime.scene().destroyImmediate(o);
    }
    runtime.scene().flushDestroyed(0);
  }
}

// The sky leaves out the rows the ground (a plane or a box) covers from side to side: the picture must not
// change by a single pixel, wherever the camera is, and the rows must be left out where the ground plainly
// covers them.
TEST_F(RenderFixture, SkySkippingGroundRowsDrawsTheSamePicture) {
  renderer.settings.skyGradient = true;
  camera->background = {0.2f, 0.4f, 0.8f, 1};
  struct Case {
    const char* what;
    Vec3 eye, lookAt;
    Vec3 groundScale;
    float farClip;
    bool orthographic;
    float roll;  // radians about the view direction
    bool skips;
    PrimitiveShape shape = PrimitiveShape::Plane;
  };
  const Case cases[] = {
      {"looking down at the ground", {0, 3, -5}, {0, 0, 5}, {4, 1, 4}, 1000, false, 0, true},
      {"from below, where its faces are culled", {0, -3, -5}, {0, 0, 5}, {4, 1, 4}, 1000, false, 0, false},
      {"the far plane cuts the ground", {0, 3, -5}, {0, 0, 20}, {10, 1, 10}, 12, false, 0, true},
      {"the near plane cuts the bottom rows off the ground", {0, 0.02f, -5}, {0, -0.3f, 5}, {4, 1, 4}, 1000, false, 0, false},
      {"a strip narrower than the view", {0, 3, -5}, {0, 0, 5}, {0.05f, 1, 4}, 1000, false, 0, false},
      {"the camera rolled", {0, 3, -5}, {0, 0, 5}, {4, 1, 4}, 1000, false, 0.4f, true},
      {"orthographic, from above at a slant", {0, 6, -6}, {0, 0, 0}, {4, 1, 4}, 1000, true, 0, true},
      {"orthographic, from below", {0, -6, -6}, {0, 0, 0}, {4, 1, 4}, 1000, true, 0, false},
      {"a flat box for a track", {0, 3, -5}, {0, 0, 5}, {30, 0.2f, 40}, 1000, false, 0, true, PrimitiveShape::Cube},
      {"from inside a box, its faces all turned away", {0, 3, -5}, {0, 0, 5}, {40, 40, 40}, 1000, false, 0, false, PrimitiveShape::Cube},
  };
  for (const Case& c : cases) {
    GameObject* ground = solid("Ground", {0, 0, 0}, {0.5f, 0.3f, 0.1f, 1}, c.shape);
    ground->transform().setLocalScale(c.groundScale);
    cameraObject->transform().setPosition(c.eye);
    cameraObject->transform().lookAt(c.lookAt);
    cameraObject->transform().setRotation(cameraObject->transform().rotation() * glm::angleAxis(c.roll, Vec3(0, 0, 1)));
    camera->farClip = c.farClip;
    camera->orthographic = c.orthographic;
    renderer.settings.skySkipsGroundRows = false;
    const Bitmap everyRow = draw();
    renderer.settings.skySkipsGroundRows = true;
    const Bitmap skipping = draw();
    EXPECT_EQ(renderer.stats().skyRowsSkipped > 0, c.skips) << c.what << ": " << renderer.stats().skyRowsSkipped << " rows";
    EXPECT_TRUE(everyRow.pixels == skipping.pixels) << c.what;
    runtime.scene().destroyImmediate(ground);
    runtime.scene().flushDestroyed(0);
  }
}

// With the sky on, the view's colour is not cleared (the sky and the opaque surfaces colour every pixel):
// nothing of the last frame may show, where an object was or under a ground the sky leaves out.
TEST_F(RenderFixture, NothingOfTheLastFrameShowsUnderTheSky) {
  renderer.settings.skyGradient = true;
  camera->background = {0.2f, 0.4f, 0.8f, 1};
  cameraObject->transform().setPosition({0, 3, -5});
  cameraObject->transform().lookAt({0, 0, 5});
  GameObject* ground = solid("Ground", {0, 0, 0}, {0.5f, 0.3f, 0.1f, 1}, PrimitiveShape::Plane);
  ground->transform().setLocalScale({4, 1, 4});
  const Bitmap before = draw();
  ASSERT_GT(renderer.stats().skyRowsSkipped, 0);
  GameObject* wall = solid("Wall", {0, 2, 2}, kRed);
  wall->transform().setLocalScale({20, 20, 1});
  const Bitmap walled = draw();
  EXPECT_FALSE(walled.pixels == before.pixels);
  runtime.scene().destroyImmediate(wall);
  runtime.scene().flushDestroyed(0);
  EXPECT_TRUE(draw().pixels == before.pixels);
}

TEST_F(RenderFixture, TransparentQueueDrawsOverOpaque) {
  solid("Opaque", {0, 0, 2}, {0, 1, 0, 1});
  GameObject* glass = solid("Glass", {0, 0, 0}, {1, 0, 0, 0.5f}, PrimitiveShape::Quad);
  auto* r = glass->getComponent<MeshRenderer>();
  r->material().shading = Shading::Transparent;
  r->material().setRenderQueue(3002);
  r->material().setFloat("rim", 0);
  const Color c = pixelAt(draw(), kWidth / 2, kHeight / 2);
  EXPECT_GT(c.r, 0.2f);
  EXPECT_GT(c.g, 0.2f);  // the green cube shows through
}

TEST_F(RenderFixture, GroundUnderShadowCasterIsDarker) {
  cameraObject->transform().setPosition({0, 6, -6});
  cameraObject->transform().lookAt({0, 0, 0});
  GameObject* ground = runtime.scene().createObject("Ground");
  ground->addComponent<MeshFilter>()->shape = PrimitiveShape::Plane;
  ground->addComponent<MeshRenderer>()->color = {0.8f, 0.8f, 0.8f, 1};
  GameObject* caster = runtime.scene().createObject("Caster");
  caster->transform().setPosition({0, 1.5f, 0});
  caster->addComponent<MeshFilter>()->shape = PrimitiveShape::Cube;
  auto* casterRenderer = caster->addComponent<MeshRenderer>();
  GameObject* sun = runtime.scene().createObject("Sun");
  sun->transform().setLocalEulerAngles({90, 0, 0});  // straight down
  sun->addComponent<Light>();
  // A thin slab high above the ground: its shadow falls on ground the camera sees past it.
  caster->transform().setLocalScale({1, 0.2f, 1});
  caster->transform().setPosition({0, 3.0f, 1.2f});
  const Vec3 shadowSpot = camera->worldToScreen({0, 0, 1.2f});
  const float shaded = pixelAt(draw(), int(shadowSpot.x), int(shadowSpot.y)).g;
  casterRenderer->castShadows = false;
  const float lit = pixelAt(draw(), int(shadowSpot.x), int(shadowSpot.y)).g;
  EXPECT_LT(shaded, lit - 0.1f);
}

// The shadow map of casters that keep still is kept between frames: it must follow a caster that
// moves, goes or comes back, on the frame it does so.
TEST_F(RenderFixture, KeptShadowMapFollowsCastersThatMoveOrGo) {
  cameraObject->transform().setPosition({0, 6, -6});
  cameraObject->transform().lookAt({0, 0, 0});
  GameObject* ground = runtime.scene().createObject("Ground");
  ground->addComponent<MeshFilter>()->shape = PrimitiveShape::Plane;
  ground->addComponent<MeshRenderer>()->color = {0.8f, 0.8f, 0.8f, 1};
  GameObject* sun = runtime.scene().createObject("Sun");
  sun->transform().setLocalEulerAngles({90, 0, 0});  // straight down
  sun->addComponent<Light>();
  GameObject* caster = runtime.scene().createObject("Caster");
  caster->addComponent<MeshFilter>()->shape = PrimitiveShape::Cube;
  caster->addComponent<MeshRenderer>();
  caster->transform().setLocalScale({1, 0.2f, 1});
  const Vec3 left{-1.5f, 0, 1.2f}, right{1.5f, 0, 1.2f};
  const Vec3 leftSpot = camera->worldToScreen(left), rightSpot = camera->worldToScreen(right);
  const float lit = [&] {
    caster->setActive(false);
    const float g = pixelAt(draw(), int(leftSpot.x), int(leftSpot.y)).g;
    caster->setActive(true);
    return g;
  }();
  struct Step {
    const char* what;
    Vec3 position;
    bool active;
    int frames;
    bool leftShaded, rightShaded;
  };
  const Step steps[] = {
      {"appears on the left", left, true, 1, true, false},
      {"stays there", left, true, 12, true, false},
      {"moves right", right, true, 1, false, true},
      {"keeps moving", right + Vec3(0.05f, 0, 0), true, 1, false, true},
      {"jumps back left still moving", left, true, 1, true, false},
      {"and right again", right, true, 1, false, true},
      {"settles on the right", right, true, 12, false, true},
      {"is switched off", right, false, 1, false, false},
      {"comes back on the left", left, true, 1, true, false},
  };
  for (const Step& step : steps) {
    caster->transform().setPosition(step.position + Vec3(0, 3, 0));
    caster->setActive(step.active);
    for (int frame = 0; frame < step.frames; ++frame) {
      const Bitmap picture = draw();
      const bool leftShaded = pixelAt(picture, int(leftSpot.x), int(leftSpot.y)).g < lit - 0.1f;
      const bool rightShaded = pixelAt(picture, int(rightSpot.x), int(rightSpot.y)).g < lit - 0.1f;
      EXPECT_EQ(leftShaded, step.leftShaded) << step.what << ", frame " << frame;
      EXPECT_EQ(rightShaded, step.rightShaded) << step.what << ", frame " << frame;
    }
  }
  // Nothing changed since the last frame: the kept map is used as it is.
  draw();
  EXPECT_EQ(renderer.stats().shadowRedraws, 0);
}

TEST_F(RenderFixture, OutlineShowsAroundHighlightedCube) {
  GameObject* cube = solid("Cube", {0, 0, 0}, kRed);
  const Vec3 edge = camera->worldToScreen({0.5f, 0, -0.5f});
  const int x = int(edge.x) + 3, y = int(edge.y);
  EXPECT_TRUE(near(pixelAt(draw(), x, y), kBlack));
  auto* outline = cube->addComponent<Outline>();
  outline->color = {1, 1, 0, 1};
  outline->width = 6;
  const Bitmap on = draw();
  EXPECT_TRUE(near(pixelAt(on, x, y), {1, 1, 0, 1}));
  EXPECT_TRUE(near(pixelAt(on, kWidth / 2, kHeight / 2), kRed));  // the object itself is unchanged
  outline->setEnabled(false);
  EXPECT_TRUE(near(pixelAt(draw(), x, y), kBlack));
}

// The rim skips the pixels its coarse mask shows to be out of reach: the picture must not change by
// a single pixel, wherever the silhouette is and however wide the rim.
TEST_F(RenderFixture, OutlineSkippingFarPixelsDrawsTheSamePicture) {
  struct Case {
    const char* what;
    Vec3 position, scale;
    float width;
  };
  const Case cases[] = {
      {"a cube in the middle", {0, 0, 0}, {1, 1, 1}, 6},
      {"a thin bar a pixel high", {0, 0.3f, 0}, {1.6f, 0.012f, 1}, 5},
      {"half off the left edge", {-1.9f, 0, 0}, {1, 1, 1}, 5},
      {"over the bottom corner", {1.6f, -3.0f, 0}, {1, 1, 1}, 4},
      {"a fractional width", {0.2f, -0.4f, 0}, {0.5f, 0.7f, 1}, 2.5f},
      {"wider than a block: every pixel takes the taps", {0, 0, 0}, {0.8f, 0.8f, 1}, 9},
  };
  for (const Case& c : cases) {
    GameObject* cube = solid("Cube", c.position, kRed);
    cube->transform().setLocalScale(c.scale);
    cube->transform().setLocalEulerAngles({0, 0, 20});
    auto* outline = cube->addComponent<Outline>();
    outline->color = {1, 1, 0, 1};
    outline->width = c.width;
    // A second outlined object whose rim overlaps the first's rectangle.
    GameObject* other = solid("Other", c.position + Vec3(0.7f, 0.9f, 0), {0, 0, 1, 1});
    other->transform().setLocalScale({0.3f, 0.3f, 0.3f});
    other->addComponent<Outline>()->color = {0, 1, 1, 1};
    renderer.settings.outlineSkipsFarPixels = false;
    const Bitmap everyTap = draw();
    renderer.settings.outlineSkipsFarPixels = true;
    const Bitmap skipping = draw();
    int rimPixels = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) rimPixels += near(pixelAt(everyTap, x, y), {1, 1, 0, 1}) ? 1 : 0;
    EXPECT_GT(rimPixels, 0) << c.what;
    EXPECT_TRUE(everyTap.pixels == skipping.pixels) << c.what;
    runtime.scene().destroyImmediate(cube);
    runtime.scene().destroyImmediate(other);
    runtime.scene().flushDestroyed(0);
  }
}

TEST_F(RenderFixture, BlendShapeAtFullWeightMovesItsVertices) {
  // A small quad off to the left; its blend shape 0 moves it into the middle of the view.
  auto mesh = Mesh::fromTriangles({{-2.2f, -0.2f, 0}, {-1.8f, -0.2f, 0}, {-2.2f, 0.2f, 0}, {-1.8f, 0.2f, 0}}, {0, 2, 3, 0, 3, 1});
  mesh->addBlendShape("Slide", std::vector<Vec3>(4, Vec3(2, 0, 0)));
  EXPECT_NEAR(glm::length(mesh->morphedVertices({100})[0] - Vec3(-0.2f, -0.2f, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(mesh->morphedVertices({50})[0] - Vec3(-1.2f, -0.2f, 0)), 0.0f, 1e-5f);
  GameObject* figure = runtime.scene().createObject("Figure");
  auto* skin = figure->addComponent<SkinnedMeshRenderer>();
  skin->shading = Shading::Unlit;
  skin->color = kRed;
  GameObject* part = runtime.scene().createObject("Part", figure);
  part->addComponent<MeshFilter>()->setMesh(mesh);
  EXPECT_TRUE(near(pixelAt(draw(), kWidth / 2, kHeight / 2), kBlack));
  skin->setBlendShapeWeight(0, 100);
  EXPECT_TRUE(near(pixelAt(draw(), kWidth / 2, kHeight / 2), kRed));
}

TEST_F(RenderFixture, SkinnedFigureShadowSwitchCoversEveryPart) {
  GameObject* figure = runtime.scene().createObject("Dog");
  auto* skin = figure->addComponent<SkinnedMeshRenderer>();
  skin->partColors = {{1, 0, 0}, {0, 0, 1}};
  for (int i = 0; i < 2; ++i) {
    GameObject* joint = runtime.scene().createObject(i ? "Head" : "Body", figure);
    joint->transform().setLocalPosition({i ? 1.0f : -1.0f, 0, 0});
    auto* f = joint->addComponent<MeshFilter>();
    f->shape = PrimitiveShape::Sphere;
    f->materialIndex = i;
  }
  std::vector<SkinnedMeshRenderer::Part> parts;
  skin->collectParts(parts);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[1].materialIndex, 1u);
  EXPECT_EQ(skin->sharedMaterialAt(1)->color, (Color{0, 0, 1, 1}));
}

TEST_F(RenderFixture, RuntimeFanMeshCoversItsWedge) {
  cameraObject->transform().setPosition({0, 6, 0});
  cameraObject->transform().setLocalEulerAngles({90, 0, 0});  // looking down, screen up = world +z
  std::vector<Vec3> verts{{0, 0, 0}};
  for (int i = 0; i < 98; ++i) {
    const float theta = (60.0f / 100.0f * float(i) - 30.0f) * math::kDeg2Rad;
    verts.push_back(Vec3(std::sin(theta), 0, std::cos(theta)) * 2.0f);
  }
  std::vector<std::uint32_t> tris;
  for (std::uint32_t k = 2; k < verts.size(); ++k) tris.insert(tris.end(), {0, k - 1, k});
  GameObject* fan = runtime.scene().createObject("mesh");
  fan->addComponent<MeshFilter>()->setMesh(Mesh::fromTriangles(verts, tris));
  auto* r = fan->addComponent<MeshRenderer>();
  r->shading = Shading::Unlit;
  r->color = kRed;
  const Bitmap frame = draw();
  auto at = [&](Vec3 world) {
    const Vec3 s = camera->worldToScreen(world);
    return pixelAt(frame, int(s.x), int(s.y));
  };
  EXPECT_TRUE(near(at({0, 0, 1.5f}), kRed));       // along the forward direction
  EXPECT_TRUE(near(at({-0.6f, 0, 1.4f}), kRed));   // inside, left of forward (-23 degrees)
  EXPECT_TRUE(near(at({0, 0, -1.0f}), kBlack));    // behind the centre
  EXPECT_TRUE(near(at({1.2f, 0, 0.7f}), kBlack));  // past the wedge's edge (60 degrees)
  EXPECT_TRUE(near(at({0, 0, 2.3f}), kBlack));     // beyond the radius
}

TEST_F(RenderFixture, WorldToScreenAgreesWithTheDrawnPicture) {
  const Vec3 points[] = {{1.2f, 2.0f, 1}, {-1.5f, -2.5f, 3}, {0.3f, 1.0f, 6}};
  for (const Vec3& p : points) {
    GameObject* marker = solid("Marker", p, kRed);
    marker->transform().setLocalScale(Vec3(0.3f));
    const Vec3 s = camera->worldToScreen(p - Vec3(0, 0, 0.15f));
    EXPECT_TRUE(near(pixelAt(draw(), int(s.x), int(s.y)), kRed)) << p.x << "," << p.y << "," << p.z;
    const Vec3 back = camera->screenToWorld(s);
    EXPECT_NEAR(glm::length(back - (p - Vec3(0, 0, 0.15f))), 0.0f, 1e-3f);
    runtime.scene().destroyImmediate(marker);
    runtime.scene().flushDestroyed(0);
  }
}

// The 3D view drawn at half the screen's resolution still fills the screen where the camera's
// conversions say, while the UI over it keeps every pixel.
TEST_F(RenderFixture, ViewDrawnSmallerFillsTheScreenUnderFullResolutionUi) {
  renderer.settings.viewScale = 0.5f;
  const Vec3 p{1.2f, 2.0f, 1};
  solid("Marker", p, kRed)->transform().setLocalScale(Vec3(0.3f));
  renderer.addOverlay([](Painter2D& painter, Scene&, int, int height) {
    painter.shape({{45, 0}, {46, static_cast<float>(height)}}, PaintShape::Rectangle, {1, 1, 1, 1});
  });
  const Bitmap frame = draw();
  const Vec3 s = camera->worldToScreen(p - Vec3(0, 0, 0.15f));
  EXPECT_TRUE(near(pixelAt(frame, int(s.x), int(s.y)), kRed));
  EXPECT_TRUE(near(pixelAt(frame, kWidth - 1, 0), kBlack));
  EXPECT_TRUE(near(pixelAt(frame, 45, 20), {1, 1, 1, 1}, 0.01f));
  EXPECT_TRUE(near(pixelAt(frame, 44, 20), kBlack, 0.01f));
  EXPECT_TRUE(near(pixelAt(frame, 46, 20), kBlack, 0.01f));
}

// A screen without a depth buffer (the desktop window) gets the 3D view from a target of its own,
// drawn onto it from a texture rather than blitted: the same picture as the blit's, at every scale,
// but for the rounding of an 8-bit linear filter.
TEST_F(RenderFixture, ViewOnAScreenWithoutDepthIsThePictureOfTheBlit) {
  renderer.settings.skyGradient = true;
  camera->background = {0.2f, 0.45f, 0.8f, 1};
  solid("Near", {-0.3f, 0.2f, 0}, kRed);
  solid("Far", {0.4f, -0.3f, 2}, {0, 0.8f, 0.3f, 1});  // behind Near, drawn after it
  solid("Thin", {0.5f, 1.5f, -1}, {1, 1, 0, 1})->transform().setLocalScale({1.2f, 0.05f, 1});
  renderer.addOverlay([](Painter2D& painter, Scene&, int, int height) {
    painter.shape({{45, 0}, {46, static_cast<float>(height)}}, PaintShape::Rectangle, {1, 1, 1, 1});
  });
  RenderTarget screen;
  if (!screen.resize(kWidth, kHeight, {.depth = false, .bgraTexture = true})) {
    ASSERT_TRUE(screen.resize(kWidth, kHeight, {.depth = false}));
  }
  struct Case {
    float scale;
    int maxDifference;  // in 1/255ths, any channel
  };
  const Case cases[] = {{0.5f, 3}, {0.7198f, 3}, {1.0f, 0}};
  for (const Case& c : cases) {
    renderer.settings.viewScale = c.scale;
    const Bitmap blitted = draw();
    screen.bind();
    renderer.render(runtime.scene(), kWidth, kHeight, screen.framebuffer());
    const Bitmap drawn = screen.read();
    ASSERT_EQ(drawn.pixels.size(), blitted.pixels.size());
    int largest = 0, differing = 0;
    for (std::size_t i = 0; i < drawn.pixels.size(); i += 4) {
      int here = 0;
      for (int k = 0; k < 3; ++k) here = std::max(here, std::abs(int(drawn.pixels[i + k]) - int(blitted.pixels[i + k])));
      largest = std::max(largest, here);
      differing += here > 0 ? 1 : 0;
    }
    EXPECT_LE(largest, c.maxDifference) << "scale " << c.scale << ", " << differing << " pixels differ";
  }
}

TEST(ViewScale, FullResolutionUpToTheBudgetThenSmallerButNeverBelowTheMinimum) {
  struct Case {
    int width, height;
    float setScale;
    float expected;
    float minimum = 0.5f;
  };
  const Case cases[] = {
      {450, 800, 0, 1.0f},       // a small window: every pixel
      {540, 960, 0, 1.0f},       // just the budget
      {1080, 1920, 0, 0.5f},     // four times the budget
      {3000, 5000, 0, 0.5f},     // never below half
      {750, 1334, 0, 0.7198f},   // the reference screen: about half the pixels
      {1080, 1920, 0.8f, 0.8f},  // a scale that was set wins
      {450, 800, 2.0f, 1.0f},    // but never above full
      {1170, 2532, 0, 0.4183f, 1.0f / 3},  // a phone at three device pixels a CSS pixel: the budget
      {3000, 5000, 0, 1.0f / 3, 1.0f / 3},  // but not below its minimum
      {1080, 1920, 0, 1.0f, 2.0f},         // a minimum above full is full
  };
  for (const Case& c : cases) {
    RenderSettings settings;
    settings.viewScale = c.setScale;
    settings.minimumViewScale = c.minimum;
    EXPECT_NEAR(settings.viewScaleFor(c.width, c.height), c.expected, 1e-3f) << c.width << "x" << c.height;
  }
}

TEST_F(RenderFixture, ParticlesBurstDrawAndDie) {
  GameObject* fx = runtime.scene().createObject("Confetti");
  auto* ps = fx->addComponent<ParticleSystem>();
  ps->applyPreset(ParticlePreset::Smoke);
  ps->maxParticles = 10;
  ps->burst = 50;
  ps->play();
  EXPECT_EQ(ps->particles().size(), 10u);  // the cap holds
  const Bitmap frame = draw();
  EXPECT_FALSE(near(pixelAt(frame, kWidth / 2, kHeight / 2), kBlack));
  EXPECT_EQ(renderer.stats().particles, 10);
  ps->stop();
  for (int i = 0; i < 30; ++i) ps->simulate(0.1f);
  EXPECT_TRUE(ps->particles().empty());
}

// Each look's quad is cut down to the part of its square the look can show; drawn whole, the
// picture is the same but for the edges the cut leaves out, where a look's alpha is under 0.0105:
// with this colour's alpha of 0.9 each quad's cut edge may hold back up to 2.4 of 255, and the three
// quads overlap (where each falls depends on the emitter's seed), so up to 8 in a channel. A cut
// reaching into what the look shows (0.9 of the half size) differs by 11 or more.
TEST_F(RenderFixture, ParticleQuadsFittedToTheirLookDrawTheSamePicture) {
  GameObject* fx = runtime.scene().createObject("Fx");
  auto* ps = fx->addComponent<ParticleSystem>();
  ps->shape = EmitterShape::Sphere;
  ps->radius = 0.6f;
  ps->maxParticles = ps->burst = 3;  // overlapping, turned
  ps->startSpeed = {0, 0};
  ps->startSize = {1.6f, 2.4f};
  ps->startRotation = {0, 90};
  ps->lifetime = {100, 100};
  ps->startColor = {0.9f, 0.8f, 0.6f, 0.9f};
  for (ParticleLook look : {ParticleLook::SoftCircle, ParticleLook::Square, ParticleLook::Star, ParticleLook::Ring}) {
    for (bool additive : {false, true}) {
      ps->look = look;
      ps->additive = additive;
      ps->clear();
      ps->play();
      renderer.settings.particleQuadsFitTheirLook = false;
      const Bitmap whole = draw();
      renderer.settings.particleQuadsFitTheirLook = true;
      const Bitmap fitted = draw();
      int drawn = 0, largest = 0;
      for (std::size_t i = 0; i < whole.pixels.size(); ++i) {
        drawn += whole.pixels[i] > 0 && i % 4 != 3 ? 1 : 0;
        largest = std::max(largest, std::abs(int(whole.pixels[i]) - int(fitted.pixels[i])));
      }
      const std::string what = "look " + std::to_string(static_cast<int>(look)) + (additive ? " added" : " blended");
      EXPECT_GT(drawn, 500) << what;
      EXPECT_LE(largest, 8) << what;
    }
  }
}

TEST_F(RenderFixture, ScreenshotOfTheFrameIsWrittenAsPng) {
  solid("Cube", {0, 0, 0}, kRed);
  const auto path = std::filesystem::temp_directory_path() / "dogwork-render-test-shot.png";
  std::filesystem::remove(path);
  bool saved = false;
  renderer.requestScreenshot(path, [&](bool ok) { saved = ok; });
  RenderTarget::bindDefault();
  Window* w = sharedGlWindow(nullptr);
  screen::setSize(w->width(), w->height());
  renderer.run(runtime);
  ASSERT_TRUE(saved);
  const Bitmap png = Bitmap::load(path);
  ASSERT_EQ(png.width, w->width());
  ASSERT_EQ(png.height, w->height());
  EXPECT_TRUE(near(png.at(png.width / 2, png.height / 2), kRed));
  EXPECT_EQ(png.at(0, 0).a, 1.0f);
}

}  // namespace
}  // namespace dw::test

namespace dw::test {
namespace {

TEST_F(RenderFixture, GameCodeCapturesTheFrameThroughTheRunningRenderer) {
  Runtime bare;  // current while it lives, and it draws nothing
  EXPECT_FALSE(captureScreenshot(std::filesystem::temp_directory_path() / "dogwork-never.png"));
}

TEST_F(RenderFixture, CaptureQueuesOnTheRunningRenderer) {
  Runtime drawing;
  auto& rs = drawing.add<RenderSystem>(Phase::Draw);
  EXPECT_TRUE(captureScreenshot(std::filesystem::temp_directory_path() / "dogwork-queued.png"));
  EXPECT_TRUE(rs.screenshotPending());
}

// Programs compile when first drawn with, so one that no fixture above happens to draw with would
// otherwise hide a compile error until a level uses it.
TEST_F(RenderFixture, EveryProgramCompilesAndLinks) {
  target.bind();
  EXPECT_TRUE(renderer.buildEveryProgram());
}

// Only the link's status is read while all is well; a faulty program still fails whole, once, and
// the log names the stage that failed.
TEST_F(RenderFixture, FaultyProgramFailsAndLogsTheStageThatFailed) {
  constexpr const char* kVertex = "#version 300 es\nout vec3 v;\nvoid main() { v = vec3(0.0); gl_Position = vec4(0.0); }\n";
  constexpr const char* kFragment =
      "#version 300 es\nprecision mediump float;\nin vec3 v;\nout vec4 c;\nvoid main() { c = vec4(v, 1.0); }\n";
  struct Case {
    const char* what;
    const char* vertex;
    const char* fragment;
    const char* logged;  // nullptr: it builds
  };
  const Case cases[] = {
      {"sound", kVertex, kFragment, nullptr},
      {"bad vertex", "#version 300 es\nvoid main() { gl_Position = nope; }\n", kFragment, "(vertex) did not compile"},
      {"bad fragment", kVertex, "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = nope; }\n",
       "(fragment) did not compile"},
      {"varyings disagree", kVertex,
       "#version 300 es\nprecision mediump float;\nin vec4 v;\nout vec4 c;\nvoid main() { c = v; }\n", "did not link"},
  };
  const auto logPath = std::filesystem::temp_directory_path() / "dogwork-shader-test.log";
  for (const Case& c : cases) {
    std::filesystem::remove(logPath);
    log::setQuiet(true);
    log::attachFile(logPath);
    ShaderProgram program;
    program.define(c.what, c.vertex, c.fragment);
    const bool built = program.ensureBuilt();
    const bool again = program.ensureBuilt();
    log::attachFile({});
    log::setQuiet(false);
    std::ifstream in(logPath);
    std::stringstream text;
    text << in.rdbuf();
    const std::string logged = text.str();
    EXPECT_EQ(built, c.logged == nullptr) << c.what;
    EXPECT_EQ(again, built) << c.what;
    EXPECT_EQ(program.valid(), built) << c.what;
    if (c.logged) {
      EXPECT_NE(logged.find(c.logged), std::string::npos) << c.what << ": " << logged;
      EXPECT_EQ(logged.find("did not", logged.find("did not") + 1), std::string::npos) << c.what << " logged twice: " << logged;
    } else {
      EXPECT_EQ(logged, "") << c.what;
    }
  }
  std::filesystem::remove(logPath);
}

}  // namespace
}  // namespace dw::test

