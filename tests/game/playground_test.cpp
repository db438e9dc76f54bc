// The developers' playground, opened headless as the whole scene with --scene, and a level template
// that still opens inside the main scene.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/levels/game_run.h"

namespace dw {
namespace {

using testing::GameRun;

const char* const kCircle = "Canvas/Panel/FreeDrag/circle";

/// The dumped fields of the first component of `type` on the object, or null.
nlohmann::json fieldsOf(const nlohmann::json& object, const char* type) {
  if (!object.is_object()) return nullptr;
  for (const auto& c : object["components"]) {
    if (c["type"] == type) return c["fields"];
  }
  return nullptr;
}

TEST(Playground, OpensAsTheWholeSceneAndItsControlsAnswer) {
  GameRun still("playground-still");
  ASSERT_EQ(still.run({}, "--scene dev/Playground --seconds 2"), 0) << still.output();
  const auto restingCircle = still.object(kCircle);
  ASSERT_TRUE(restingCircle.is_object()) << still.output();

  GameRun run("playground");
  // A swipe that starts on the dog and makes it sit, then the free circle pulled 300 pixels to the left.
  ASSERT_EQ(run.run({R"js({"at": 0.3, "drag": {"from": "SwipeDog", "to": {"object": "SwipeDog", "offset": [0, -300]}, "seconds": 0.3}})js",
                     R"js({"at": 1.0, "drag": {"from": "Canvas/Panel/FreeDrag/circle", "to": {"object": "Canvas/Panel/FreeDrag/circle", "offset": [-300, 0]}, "seconds": 0.4}})js"},
                    "--scene dev/Playground --seconds 2"),
            0)
      << run.output();

  // The playground replaces the main scene: no level holder, its own root and camera.
  EXPECT_TRUE(run.object("Playground").is_object());
  EXPECT_FALSE(run.object("LevelRoot").is_object());
  EXPECT_EQ(run.object("Main Camera").value("tag", ""), "MainCamera");

  // The swipe set the dog's "Sit" (it stays down for 4.22 s); the dog of the still run stands.
  const auto sitOf = [](const GameRun& r) {
    const auto animator = fieldsOf(r.object("SwipeDog"), "Animator");
    if (!animator.is_object()) return std::string("no animator");
    for (const auto& p : animator["parameters"]) {
      if (p.get<std::string>().rfind("Sit=", 0) == 0) return p.get<std::string>();
    }
    return std::string("no Sit");
  };
  EXPECT_EQ(sitOf(run), "Sit=true") << run.output();
  EXPECT_EQ(sitOf(still), "Sit=false");

  const auto circle = run.object(kCircle);
  ASSERT_TRUE(circle.is_object());
  const float moved = circle["position"][0].get<float>() - restingCircle["position"][0].get<float>();
  EXPECT_LT(moved, -100.0f) << circle["position"].dump() << " vs " << restingCircle["position"].dump();
}

TEST(Playground, ALevelTemplateStillOpensInsideTheMainScene) {
  GameRun run("playground-level");
  ASSERT_EQ(run.run({}, "--scene Level/Prototype --seconds 1"), 0) << run.output();
  EXPECT_TRUE(run.object("Main").is_object()) << run.output();
  EXPECT_TRUE(run.object("LevelRoot/Prototype").is_object() || run.object("LevelRoot/Prototype(Clone)").is_object())
      << "the level is not under LevelRoot";
}

TEST(Playground, AMissingSceneFailsWithItsName) {
  GameRun run("playground-missing");
  EXPECT_NE(run.run({}, "--scene dev/NoSuchScene --seconds 1"), 0);
  EXPECT_NE(run.output().find("dev/NoSuchScene"), std::string::npos) << run.output();
}

}  // namespace
}  // namespace dw
