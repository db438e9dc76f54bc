// The camera's framing for a screen shape: what a level frames for one shape stays in view on others.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"

namespace dw {
namespace {

TEST(CameraFraming, FramedWidthStaysInViewOnEveryShape) {
  struct Case {
    int width, height;
    bool orthographic;
  };
  const Case cases[] = {
      {450, 800, false},  {1080, 1920, false}, {1080, 2400, false}, {900, 2100, false}, {1536, 2048, false},
      {1080, 2400, true}, {1536, 2048, true},
  };
  Runtime rt;
  GameObject* o = rt.scene().createObject("Main Camera");
  Camera* camera = o->addComponent<Camera>();
  camera->fieldOfView = 40;
  camera->orthographicSize = 4;
  camera->framingAspect = 9.0f / 16.0f;
  // The corners of what the camera shows at 9:16, 10 units ahead.
  const float halfHeight = std::tan(20.0f * math::kDeg2Rad) * 10.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.orthographic ? " orthographic" : ""));
    screen::setSize(c.width, c.height);
    camera->orthographic = c.orthographic;
    const float h = c.orthographic ? 4.0f : halfHeight;
    const Vec3 corner = camera->worldToScreen({h * 9.0f / 16.0f, h, 10});
    const float aspect = float(c.width) / float(c.height);
    if (aspect >= 9.0f / 16.0f - 1e-4f) {
      // As wide or wider: the framed height is kept exactly, more shows at the sides.
      EXPECT_NEAR(corner.y, float(c.height), 0.5f);
      EXPECT_LE(corner.x, float(c.width) + 0.5f);
    } else {
      // Narrower: the framed width is kept exactly, more shows above and below.
      EXPECT_NEAR(corner.x, float(c.width), 0.5f);
      EXPECT_LE(corner.y, float(c.height) + 0.5f);
    }
    const Vec3 back = camera->screenToWorld(corner);
    EXPECT_NEAR(back.x, h * 9.0f / 16.0f, 1e-3f);
    EXPECT_NEAR(back.y, h, 1e-3f);
  }
  // Without a framing aspect the vertical field of view is the template's on every shape.
  camera->framingAspect = 0;
  camera->orthographic = false;
  screen::setSize(1080, 2400);
  EXPECT_FLOAT_EQ(camera->viewFieldOfView(), 40.0f);
  screen::setSize(1080, 1920);
}

}  // namespace
}  // namespace dw
