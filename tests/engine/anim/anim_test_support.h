#pragma once
// Shared helpers of the animation tests: type registration, controllers from inline JSON, a small rig.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_loader.h"
#include "engine/anim/animator.h"
#include "engine/anim/register_anim.h"
#include "engine/scene/reflect.h"
#include "engine/scene/runtime.h"

namespace dw::animtest {

/// Registers the animation types once (unless the engine registration already did).
inline void registerOnce() {
  static const bool done = [] {
    if (!TypeRegistry::global().find("Animator")) registerAnimTypes(TypeRegistry::global());
    return true;
  }();
  (void)done;
}

/// Parses a controller from JSON text; the test fails on any error.
inline std::shared_ptr<const AnimatorController> controllerFrom(const std::string& json) {
  std::vector<std::string> errors;
  auto controller = parseAnimatorController(json, "test.json", errors);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
  return controller;
}

/// An object "Dog" with a child joint "Body" (and "Body/Face" below it) carrying an animator.
struct Rig {
  explicit Rig(Runtime& rt, const std::string& json) {
    registerOnce();
    dog = rt.scene().createObject("Dog");
    body = rt.scene().createObject("Body", dog);
    face = rt.scene().createObject("Face", body);
    animator = dog->addComponent<Animator>();
    animator->setController(controllerFrom(json));
  }
  /// Local x of the body joint, where most test clips write.
  float bodyX() const { return body->transform().localPosition().x; }
  GameObject* dog = nullptr;
  GameObject* body = nullptr;
  GameObject* face = nullptr;
  Animator* animator = nullptr;
};

}  // namespace dw::animtest
