/*
 * Gives each test its own runtime with one physics world, helpers that build objects in its scene,
 * and a shared event log. A test places colliders through object and box, attaches recorders that
 * write into log, then calls frame to let the world step and send its contacts. Queries can also
 * be put to world directly, between frames or before the first one.
 */
#pragma once
// Shared fixture of the 3D physics tests: a runtime with a physics world and an event recorder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collision.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"

namespace dw::test {

/// Writes "label:event:other" for every enter and exit it receives (stays are only counted).
class ContactRecorder : public Component {
 public:
  std::string label = "r";
  std::vector<std::string>* log = nullptr;
  // Collision and trigger stays share this one count.
  int stays = 0;
  void onCollisionEnter(const Collision& c) override { add("collisionEnter", c.name()); }
  void onCollisionStay(const Collision&) override { ++stays; }
  void onCollisionExit(const Collision& c) override { add("collisionExit", c.name()); }
  void onTriggerEnter(Collider& c) override { add("triggerEnter", c.name()); }
  void onTriggerStay(Collider&) override { ++stays; }
  void onTriggerExit(Collider& c) override { add("triggerExit", c.name()); }

 private:
  void add(const char* what, const std::string& other) {
    // Without a log the event is dropped, so a recorder can serve for its stay count alone. With
    // the default label, entering a trigger on "Zone" writes "r:triggerEnter:Zone".
    if (log) log->push_back(label + ":" + what + ":" + other);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() { world = &rt.add<PhysicsWorld>(Phase::Physics); }

  // position is local: with a parent it is an offset from that parent, without one it is the world
  // position.
  GameObject* object(const std::string& name, Vec3 position = Vec3(0), GameObject* parent = nullptr) {
    GameObject* o = rt.scene().createObject(name, parent);
    o->transform().setLocalPosition(position);
    return o;
  }
  BoxCollider* box(const std::string& name, Vec3 position, Vec3 size = Vec3(1), bool trigger = false) {
    auto* b = object(name, position)->addComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    return b;
  }
  ContactRecorder* recorder(GameObject* o, const std::string& label) {
    auto* r = o->addComponent<ContactRecorder>();
    r->label = label;
    r->log = &log;
    return r;
  }
  /// One frame of exactly one fixed step.
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) rt.stepOnce(0.02f);
  }

  Runtime rt;
  PhysicsWorld* world = nullptr;
  std::vector<std::string> log;
};

}  // namespace dw::test
