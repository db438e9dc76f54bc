/*
 * Drives a scripted finger through the input system and checks which pointer calls reach an object
 * with a collider. Each frame sets the finger's state and steps the runtime; the input polls the
 * finger, the collider pointer turns presses into calls, and the component on the bone logs them
 * in order.
 */
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/physics/collider_pointer.h"
#include "engine/render/camera.h"
#include "tests/engine/physics/physics_test_util.h"

namespace dw::test {
namespace {

class Finger : public InputBackend {
 public:
  bool down = false;
  Vec2 at{0};
  void poll(Input& input, double) override {
    input.feedPointerPosition(at);
    input.feedPointerButton(down);
  }
};

class PointerLog : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  void onPointerDownObject() override { log->push_back("down"); }
  void onPointerDragObject() override { log->push_back("drag"); }
  void onPointerUpObject() override { log->push_back("up"); }
};

class ColliderPointerTest : public ::testing::Test {
 protected:
  ColliderPointerTest() {
    input = &rt.add<Input>(Phase::Input);
    pointer = &rt.add<ColliderPointer>(Phase::Input);
    rt.add<PhysicsWorld>(Phase::Physics);
    input->setBackend(&finger);
    GameObject* cam = rt.scene().createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setLocalPosition(Vec3(0, 0, -10));
    camera = cam->addComponent<Camera>();
    GameObject* bone = rt.scene().createObject("Bone");
    bone->addComponent<BoxCollider>();
    bone->addComponent<PointerLog>()->log = &log;
  }
  // Takes a world point and projects it through the camera, so tests can aim at objects without
  // knowing the screen size. The unit box at the origin is hit by (0, 0, 0) and missed by (3, 0,
  // 0).
  void frame(bool down, Vec3 world) {
    finger.down = down;
    finger.at = Vec2(camera->worldToScreen(world));
    rt.stepOnce(0.02f);
  }
  Runtime rt;
  Finger finger;
  Input* input;
  ColliderPointer* pointer;
  Camera* camera;
  std::vector<std::string> log;
};

TEST_F(ColliderPointerTest, PressOnTheColliderThenDragThenRelease) {
  frame(false, Vec3(0));
  frame(true, Vec3(0));
  frame(true, Vec3(3, 0, 0));  // dragged off the object: still its drag
  frame(true, Vec3(3, 0, 0));
  frame(false, Vec3(3, 0, 0));
  frame(false, Vec3(0));
  EXPECT_EQ(log, (std::vector<std::string>{"down", "drag", "drag", "up"}));
}

// The first release is over the bone, but its press wasn't, so no "up" may arrive. The second
// press is on the bone and only the UI check holds it back.
TEST_F(ColliderPointerTest, PressesElsewhereOrOverUiReachNothing) {
  frame(true, Vec3(3, 0, 0));
  frame(false, Vec3(0));
  pointer->pointerOverUi = [] { return true; };
  frame(true, Vec3(0));
  frame(false, Vec3(0));
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace dw::test
