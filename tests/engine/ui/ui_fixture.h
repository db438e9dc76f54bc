#pragma once
// A runtime with Input and the UI event system, fed by a small backend, plus helpers to build UI.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/reflect.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/text.h"

namespace dw::uitest {

/// Feeds the pointer state queued by the test at the next poll.
class FeedBackend : public InputBackend {
 public:
  std::vector<bool> buttons;
  bool hasPosition = false;
  Vec2 position{0};
  void poll(Input& input, double) override {
    if (hasPosition) input.feedPointerPosition(position);
    for (bool b : buttons) input.feedPointerButton(b);
    buttons.clear();
    hasPosition = false;
  }
};

/// Writes every event it receives to a shared log, as "label:Event".
class Recorder : public Component {
 public:
  std::string label = "r";
  std::vector<std::string>* log = nullptr;
  void Down() { note("down"); }
  void Up() { note("up"); }
  void Begin() { note("begin"); }
  void Drag() { note("drag"); }
  void End() { note("end"); }
  void Click() { note("click"); }
  void note(const std::string& what) {
    if (log) log->push_back(label + ":" + what);
  }
};

class UiFixture : public ::testing::Test {
 public:
  void SetUp() override {
    auto& registry = TypeRegistry::global();
    if (!registry.find("Image")) registerUiTypes(registry);
    if (!registry.find("UiTestRecorder")) {
      registry.add<Recorder>("UiTestRecorder")
          .method("Down", &Recorder::Down)
          .method("Up", &Recorder::Up)
          .method("Begin", &Recorder::Begin)
          .method("Drag", &Recorder::Drag)
          .method("End", &Recorder::End)
          .method("Click", &Recorder::Click);
    }
    screen::setSize(750, 1334);
    input = &rt.add<Input>(Phase::Input);
    input->setBackend(&backend);
    events = &rt.add<EventSystem>(Phase::Input);
  }
  void TearDown() override {
    screen::setSize(1080, 1920);
    screen::setSafeInsets({});
  }

  /// A canvas with the usual scaler (reference 750 x 1334, match width).
  Canvas* makeCanvas(const std::string& name, int sortOrder = 0) {
    GameObject* o = rt.scene().createObject(name);
    Canvas* c = o->addComponent<Canvas>();
    c->sortOrder = sortOrder;
    o->addComponent<CanvasScaler>();
    c->place();
    return c;
  }
  /// A centre-anchored element of `size` at anchored position `at` under `parent`.
  RectTransform* makeRect(const std::string& name, GameObject* parent, Vec2 at, Vec2 size) {
    GameObject* o = rt.scene().createObject(name, parent);
    RectTransform* r = o->addComponent<RectTransform>();
    r->sizeDelta = size;
    r->setAnchoredPosition(at);
    r->applyLayout();
    return r;
  }
  Image* makeImage(const std::string& name, GameObject* parent, Vec2 at, Vec2 size) {
    return makeRect(name, parent, at, size)->gameObject().addComponent<Image>();
  }
  Recorder* makeRecorder(const std::string& label) {
    Recorder* r = rt.scene().createObject("rec-" + label)->addComponent<Recorder>();
    r->label = label;
    r->log = &log;
    return r;
  }
  /// PointerEvents on `o`, every event bound to a recorder labelled `label`.
  PointerEvents* listen(GameObject* o, const std::string& label) {
    PointerEvents* p = o->addComponent<PointerEvents>();
    Recorder* r = makeRecorder(label);
    p->onPointerDown.bindings.push_back({Ref<Component>(r), "Down"});
    p->onPointerUp.bindings.push_back({Ref<Component>(r), "Up"});
    p->onBeginDrag.bindings.push_back({Ref<Component>(r), "Begin"});
    p->onDrag.bindings.push_back({Ref<Component>(r), "Drag"});
    p->onEndDrag.bindings.push_back({Ref<Component>(r), "End"});
    return p;
  }
  Button* makeButton(GameObject* o, const std::string& label) {
    Button* b = o->addComponent<Button>();
    b->onClick.bindings.push_back({Ref<Component>(makeRecorder(label)), "Click"});
    return b;
  }

  /// Pointer position in canvas units from the centre (the canvases here have scale factor 1).
  static Vec2 at(Vec2 canvasPoint) { return canvasPoint + screen::size() * 0.5f; }

  void frame() { rt.stepOnce(1.0f / 60.0f); }
  void moveTo(Vec2 pixel) {
    backend.position = pixel;
    backend.hasPosition = true;
    frame();
  }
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
  /// Runs `step`, returns what the recorders logged during it.
  template <typename F>
  std::vector<std::string> during(F step) {
    log.clear();
    step();
    return log;
  }

  Runtime rt;
  FeedBackend backend;
  Input* input = nullptr;
  EventSystem* events = nullptr;
  std::vector<std::string> log;
};

}  // namespace dw::uitest
