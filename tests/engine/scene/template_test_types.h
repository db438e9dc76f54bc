#pragma once
// Component types that the template tests register (nothing of the game's own).
#include <string>
#include <vector>

#include "engine/scene/reflect.h"
#include "engine/scene/game_object.h"

namespace dw::test {

enum class TplMode { Walk, Run };

class TplBase : public Component {
 public:
  int pings = 0;
  void Ping() { ++pings; }
};

class TplDerived : public TplBase {
 public:
  Color tint;
};

class TplMover : public Component {
 public:
  float speed = 1;
  int count = 0;
  bool flag = false;
  std::string label;
  Vec3 offset{0};
  Vec2 size{0};
  Color tint;
  TplMode mode = TplMode::Walk;
  std::vector<float> weights;
  Ref<GameObject> target;
  std::vector<Ref<GameObject>> waypoints;
  Ref<TplBase> buddy;
  std::vector<Ref<TplBase>> buddies;
  TemplateRef spawn;
  EventBindings onDone;
  int jumps = 0;
  void Jump() { ++jumps; }
};

/// Records "object:awake(peer)" and "object:start" so tests see the order of creation and start.
class TplProbe : public Component {
 public:
  Ref<GameObject> peer;
  static std::vector<std::string>& log() {
    static std::vector<std::string> events;
    return events;
  }
  void awake() override { log().push_back(name() + ":awake(" + (peer ? peer->name() : "none") + ")"); }
  void start() override { log().push_back(name() + ":start"); }
};

/// A string field that must name an entry of the "tunes" catalogue.
class TplTune : public Component {
 public:
  std::string tune;
};

/// Registers the test types once in the global registry.
inline void registerTemplateTestTypes() {
  TypeRegistry& r = TypeRegistry::global();
  if (r.find("TplMover")) return;
  r.add<TplBase>("TplBase").method("Ping", &TplBase::Ping);
  r.add<TplDerived>("TplDerived").inherits(*r.find("TplBase")).field("tint", &TplDerived::tint);
  r.add<TplMover>("TplMover")
      .field("speed", &TplMover::speed)
      .field("count", &TplMover::count)
      .field("flag", &TplMover::flag)
      .field("label", &TplMover::label)
      .field("offset", &TplMover::offset)
      .field("size", &TplMover::size)
      .field("tint", &TplMover::tint)
      .enumField("mode", &TplMover::mode, {"Walk", "Run"})
      .field("weights", &TplMover::weights)
      .field("target", &TplMover::target)
      .field("waypoints", &TplMover::waypoints)
      .field("buddy", &TplMover::buddy)
      .field("buddies", &TplMover::buddies)
      .field("spawn", &TplMover::spawn)
      .field("onDone", &TplMover::onDone)
      .method("Jump", &TplMover::Jump);
  r.add<TplProbe>("TplProbe").field("peer", &TplProbe::peer);
  r.add<TplTune>("TplTune").field("tune", &TplTune::tune).namesFrom("tunes");
}

/// The folder of the template fixtures.
inline std::string templateFixtures(const std::string& sub = "") {
  return std::string(DOGWORK_SOURCE_DIR) + "/tests/fixtures/templates" + (sub.empty() ? "" : "/" + sub);
}

}  // namespace dw::test
