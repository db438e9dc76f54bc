/*
 * Lets a test play the game's controls through real frames. A helper queues a pointer position, a
 * button change or a key in the backend and steps the runtime once, and the backend hands that
 * queue to Input when it is polled. The constructor adds the subsystems by phase and keeps plain
 * pointers to them, so a derived fixture can build objects and run frames in its own constructor.
 * Screen size and log quietness are shared by the whole process, which is why the destructor sets
 * them back for the next test.
 */
#pragma once
// A runtime with the subsystems the game's controls and props use (input, UI events, 3D and 2D
// physics, pointer callbacks on colliders, tweens, animation, templates from the game's assets), a
// main camera, and pointer and key input fed frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/app/game_runtime.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/physics/collider_pointer.h"
#include "engine/physics/physics_world.h"
#include "engine/physics2d/physics2d_world.h"
#include "engine/platform/files.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/template_library.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "game/register_game.h"
#include "game/util/bramble_tool_kit.h"

namespace dw::gametest {

/// Feeds what the test queued at the next poll.
class FeedBackend : public InputBackend {
 public:
  // One entry per change, true for down and false for up, fed in the order queued. A held button
  // needs no further entries.
  std::vector<bool> buttons;
  std::vector<std::string> keys;
  bool hasPosition = false;
  Vec2 position{0};
  // The position goes in before the buttons so that a press lands at its own pixel. Each key goes
  // down and up within the same poll, making it a tap and not a hold. Emptying the queue
  // afterwards keeps input from repeating on later frames.
  void poll(Input& input, double) override {
    if (hasPosition) input.feedPointerPosition(position);
    for (bool b : buttons) input.feedPointerButton(b);
    for (const auto& k : keys) input.feedKey(k, true);
    for (const auto& k : keys) input.feedKey(k, false);
    buttons.clear();
    keys.clear();
    hasPosition = false;
  }
};

class ControlsTest : public ::testing::Test {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  ControlsTest() {
    registerAllTypes(&registerGameTypes);
    log::setQuiet(true);
    files().setAssetsRoot(std::string(DOGWORK_SOURCE_DIR) + "/assets");
    screen::setSize(750, 1334);
    BrambleToolKit::ResetCaches();
    input = &rt.add<Input>(Phase::Input);
    input->setBackend(&backend);
    events = &rt.add<EventSystem>(Phase::Input);
    pointer3d = &rt.add<ColliderPointer>(Phase::Input);
    // Lets the collider pointer ask the UI whether it covers the pointer. The lambda reads the
    // member when called, so it needs this fixture to outlive the calls.
    pointer3d->pointerOverUi = [this] { return events->isPointerOverUi(); };
    physics = &rt.add<PhysicsWorld>(Phase::Physics);
    physics2d = &rt.add<Physics2DWorld>(Phase::Physics);
    tweens = &rt.add<Tweens>(Phase::Tweens);
    rt.add<AnimationSystem>(Phase::Animation);
    library = &rt.add<TemplateLibrary>(Phase::Service);
    library->setAssetsRoot(std::string(DOGWORK_SOURCE_DIR) + "/assets");
  }
  ~ControlsTest() override {
    // Runs first, while the runtime and its subsystems still exist for the components being
    // removed, and while the log is still quiet.
    rt.scene().clear();
    screen::setSize(1080, 1920);
    screen::setSafeInsets({});
    BrambleToolKit::ResetCaches();
    log::setQuiet(false);
  }

  /// The main camera at `position` looking along `euler`.
  Camera* makeCamera(Vec3 position, Vec3 euler) {
    GameObject* o = rt.scene().createObject("Main Camera");
    o->setTag("MainCamera");
    o->transform().setPosition(position);
    o->transform().setEulerAngles(euler);
    return o->addComponent<Camera>();
  }
  /// An overlay canvas scaled to 750 x 1334.
  Canvas* makeCanvas(const std::string& name = "Canvas") {
    GameObject* o = rt.scene().createObject(name);
    Canvas* c = o->addComponent<Canvas>();
    o->addComponent<CanvasScaler>();
    // Placed by hand after the scaler is added, so the canvas does not have to wait for a frame.
    c->place();
    return c;
  }
  /// An animator on `o` playing the dog's animation asset.
  Animator* dogAnimator(GameObject* o) {
    Animator* a = o->addComponent<Animator>();
    a->controller = "animations/Dog";
    return a;
  }

  void frame(int n = 1, float dt = kFrame) {
    for (int i = 0; i < n; ++i) rt.stepOnce(dt);
  }
  void moveTo(Vec2 pixel) {
    backend.position = pixel;
    backend.hasPosition = true;
    frame();
  }
  // Position and button share one frame. The pointer then stays down through any later frame or
  // moveTo until release queues the opposite change.
  void press(Vec2 pixel) {
    backend.position = pixel;
    backend.hasPosition = true;
    backend.buttons.push_back(true);
    frame();
  }
  void release(Vec2 pixel) {
    backend.position = pixel;
    backend.hasPosition = true;
    backend.buttons.push_back(false);
    frame();
  }
  void key(const std::string& name) {
    backend.keys.push_back(name);
    frame();
  }

  Runtime rt;
  FeedBackend backend;
  // These point into the runtime above and are valid only as long as it lives.
  Input* input = nullptr;
  EventSystem* events = nullptr;
  ColliderPointer* pointer3d = nullptr;
  PhysicsWorld* physics = nullptr;
  Physics2DWorld* physics2d = nullptr;
  Tweens* tweens = nullptr;
  TemplateLibrary* library = nullptr;
};

}  // namespace dw::gametest
