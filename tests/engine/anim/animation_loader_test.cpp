/*
 * Checks the parser and loader of animator controllers, mostly by damaging one valid asset in a
 * single place and looking for the message that names that place. The parser tests work on JSON
 * text in memory and need no files. The `AnimationFiles` tests read fixtures from disk, so they
 * swap the engine's assets root and empty the controller cache around each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/animation_loader.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace dw {
namespace {

using Json = nlohmann::json;

// A small sound asset; each bad case below breaks one thing in it.
Json soundAsset() {
  // The cases below reach into this asset by index, for example `clips[0]` for "Idle" and
  // `parameters[1]` for "Blend". Reordering or adding entries at the front changes what they break
  // and the paths in their messages.
  return Json::parse(R"json({
    "parameters": [{"name": "Walk", "type": "bool"}, {"name": "Blend", "type": "float", "default": 0.5}],
    "clips": [
      {"name": "Idle", "length": 1, "loop": true,
       "tracks": [{"joint": "Body", "position": [[0, [0, 0, 0]], [1, [0, 1, 0]]]}],
       "events": [{"time": 0.5, "method": "Step"}]},
      {"name": "Walk", "length": 2, "loop": true, "tracks": [{"joint": "Body", "rotation": [[0, [0, 0, 0]]]}]}
    ],
    "states": [
      {"name": "Idle", "clip": "Idle"},
      {"name": "Move", "blendTree": {"parameter": "Blend", "children": [
        {"clip": "Idle", "threshold": 0}, {"clip": "Walk", "threshold": 1}]}}
    ],
    "transitions": [{"from": "Idle", "to": "Move", "conditions": [{"parameter": "Walk", "mode": "true"}], "duration": 0.2}],
    "defaultState": "Idle"
  })json");
}

// Besides returning the messages, it checks on each use that a controller comes back exactly when
// there are no errors. The file name passed here is the one at the start of the expected messages.
std::vector<std::string> problemsOf(const std::string& text) {
  std::vector<std::string> errors;
  auto controller = parseAnimatorController(text, "animations/Bad.json", errors);
  EXPECT_EQ(controller == nullptr, !errors.empty());
  return errors;
}

TEST(AnimationLoader, SoundAssetParses) {
  std::vector<std::string> errors;
  auto controller = parseAnimatorController(soundAsset().dump(), "animations/Good.json", errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->states.size(), 2u);
  EXPECT_EQ(controller->defaultState, 0);
  // Index 1 is "Blend", whose default in the JSON is 0.5.
  EXPECT_FLOAT_EQ(controller->parameters[1].number, 0.5f);
  EXPECT_TRUE(controller->states[1].isBlendTree());
}

// Each message gives the path to the faulty value inside the JSON, with list positions counted
// from 0.
TEST(AnimationLoader, EveryProblemIsReportedWithItsPlace) {
  struct Case {
    // Edits the parsed JSON in place, so a case states only its difference from the sound asset.
    std::function<void(Json&)> breakIt;
    std::string expected;
  };
  // An expected text may be just part of a message; the first case includes the file name to cover
  // the complete form. Where the fault lies in a combination, as with a state that has both a clip
  // and a blend tree, the path names the enclosing object.
  const std::vector<Case> cases = {
      {[](Json& j) { j["bogus"] = 1; }, "animations/Bad.json: /bogus: unknown key"},
      {[](Json& j) { j["parameters"][0]["type"] = "colour"; }, "/parameters/0/type: unknown parameter type \"colour\""},
      {[](Json& j) { j["parameters"][1]["name"] = "Walk"; }, "/parameters/1/name: parameter \"Walk\" is defined twice"},
      {[](Json& j) { j["parameters"][0]["default"] = 3; }, "/parameters/0/default: expected true or false"},
      {[](Json& j) { j["clips"][0]["length"] = 0; }, "/clips/0/length: must be greater than 0"},
      {[](Json& j) { j["clips"][0]["loop"] = "yes"; }, "/clips/0/loop: expected true or false"},
      {[](Json& j) { j["clips"][0]["tracks"][0]["position"][1][0] = 2; },
       "/clips/0/tracks/0/position/1: key time 2 outside the clip (0 to 1)"},
      {[](Json& j) { j["clips"][0]["tracks"][0]["position"][0][0] = 0.8; j["clips"][0]["tracks"][0]["position"][1][0] = 0.5; },
       "/clips/0/tracks/0/position/1: keys out of time order"},
      {[](Json& j) { j["clips"][0]["tracks"][0]["position"][0] = Json::array({0, 1}); },
       "/clips/0/tracks/0/position/0: expected [time, [x, y, z]]"},
      {[](Json& j) { j["clips"][1]["tracks"][0]["joint"] = ""; }, "/clips/1/tracks/0/joint: expected a non-empty string"},
      {[](Json& j) { j["clips"][0]["events"][0]["time"] = 5; }, "/clips/0/events/0/time: event time 5 outside the clip"},
      {[](Json& j) { j["clips"][1]["name"] = "Idle"; }, "/clips/1/name: clip \"Idle\" is defined twice"},
      {[](Json& j) { j["states"][0]["clip"] = "Nope"; }, "/states/0/clip: unknown clip \"Nope\""},
      {[](Json& j) { j["states"][0]["blendTree"] = j["states"][1]["blendTree"]; },
       "/states/0: a state needs exactly one of \"clip\" and \"blendTree\""},
      {[](Json& j) { j["states"][1]["blendTree"]["parameter"] = "Walk"; },
       "/states/1/blendTree/parameter: a blend tree needs a float parameter"},
      {[](Json& j) { j["states"][1]["blendTree"]["children"][1]["threshold"] = 0; },
       "/states/1/blendTree/children/1/threshold: thresholds must increase"},
      {[](Json& j) { j["states"][0]["speed"] = -1; }, "/states/0/speed: must not be negative"},
      {[](Json& j) { j.erase("states"); }, "/states: missing"},
      {[](Json& j) { j["defaultState"] = "Run"; }, "/defaultState: unknown state \"Run\""},
      {[](Json& j) { j["transitions"][0]["to"] = "Run"; }, "/transitions/0/to: unknown state \"Run\""},
      {[](Json& j) { j["transitions"][0]["conditions"][0]["mode"] = "greater"; },
       "/transitions/0/conditions/0/mode: mode \"greater\" does not fit the bool parameter \"Walk\""},
      {[](Json& j) { j["transitions"][0]["conditions"][0]["parameter"] = "Speed"; },
       "/transitions/0/conditions/0/parameter: unknown parameter \"Speed\""},
      {[](Json& j) { j["transitions"][0].erase("conditions"); },
       "/transitions/0: a transition needs conditions or an exit time"},
      {[](Json& j) { j["transitions"][0]["duration"] = -0.5; }, "/transitions/0/duration: must not be negative"},
      {[](Json& j) { j["rootJoint"] = "Body"; j["clips"][0]["root"] = {{"position", {{0, {0, 0, 0}}}}}; },
       "/clips/0/tracks/0: the root joint's track and a \"root\" track both move the root"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that one case's damage does not leak into the next.
    Json asset = soundAsset();
    c.breakIt(asset);
    const auto errors = problemsOf(asset.dump());
    bool found = false;
    // Searches all messages, because one edit may cause further problems: renaming parameter 1 to
    // "Walk", for instance, also leaves the blend tree without its "Blend".
    for (const auto& e : errors) found = found || e.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << "expected: " << c.expected << "\ngot: " << (errors.empty() ? "(none)" : errors.front());
  }
}

TEST(AnimationLoader, MalformedFilesAndManyProblemsAtOnce) {
  const auto malformed = problemsOf("{ not json");
  ASSERT_EQ(malformed.size(), 1u);
  // `rfind` with position 0 matches only at the start of the string. The column and the rest of
  // the message are left open, since they depend on the JSON library.
  EXPECT_EQ(malformed[0].rfind("animations/Bad.json: /: not valid JSON: line 1, column ", 0), 0u) << malformed[0];
  EXPECT_EQ(problemsOf("[]"), (std::vector<std::string>{"animations/Bad.json: /: expected an object"}));
  Json asset = soundAsset();
  asset["clips"][0]["length"] = "long";
  asset["states"][0]["clip"] = "Nope";
  asset["transitions"][0]["from"] = 7;
  // Three independent faults must give exactly three messages: the parser goes on after the first
  // one, and the unusable clip length causes no extra errors about that clip's key times.
  EXPECT_EQ(problemsOf(asset.dump()).size(), 3u);
}

// With "Body" named as the root joint, its track is taken out of the clip's ordinary tracks and
// becomes root motion.
TEST(AnimationLoader, RootJointTrackBecomesRootMotion) {
  Json asset = soundAsset();
  asset["rootJoint"] = "Body";
  std::vector<std::string> errors;
  auto controller = parseAnimatorController(asset.dump(), "animations/Root.json", errors);
  ASSERT_NE(controller, nullptr);
  EXPECT_TRUE(controller->clips[0].tracks.empty());
  EXPECT_TRUE(controller->clips[0].hasRootMotion());
  // The root joint stays set here; switching root motion off must be enough for the clip to report
  // none.
  asset["rootMotion"] = false;
  controller = parseAnimatorController(asset.dump(), "animations/Root.json", errors);
  ASSERT_NE(controller, nullptr);
  EXPECT_FALSE(controller->clips[0].hasRootMotion());
}

// Changes services shared by the whole engine, so `TearDown` has to undo each change made in
// `SetUp`.
class AnimationFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    previousRoot_ = files().assetsRoot();
    files().setAssetsRoot(std::string(DOGWORK_SOURCE_DIR) + "/tests/fixtures");
    // Drops controllers cached under the previous root, so that the "loads once" check starts from
    // an empty cache.
    clearAnimatorControllerCache();
    log::setQuiet(true);
  }
  void TearDown() override {
    log::setQuiet(false);
    clearAnimatorControllerCache();
    files().setAssetsRoot(previousRoot_);
  }
  std::filesystem::path previousRoot_;
};

TEST_F(AnimationFiles, LoadsByResourcePathOnce) {
  auto first = loadAnimatorController("anim/Walker");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->path, "anim/Walker");
  // Compares shared pointers, not contents: the path with and without ".json" must lead to the
  // same cached object.
  EXPECT_EQ(loadAnimatorController("anim/Walker.json"), first);
  std::vector<std::string> errors;
  // A missing file gives nullptr, and the reason goes into the optional error list.
  EXPECT_EQ(loadAnimatorController("anim/Missing", &errors), nullptr);
  EXPECT_EQ(errors, (std::vector<std::string>{"anim/Missing.json: /: file not found"}));
}

TEST_F(AnimationFiles, FolderCheckListsOnlyTheBrokenFile) {
  // The whole list is compared, so any other fixture in this folder with a problem would make this
  // fail.
  EXPECT_EQ(validateAnimationAssets("anim"),
            (std::vector<std::string>{"anim/Broken.json: /states/0/clip: unknown clip \"Sleep\""}));
  // The check of a single asset takes the path without its extension, and an empty list means that
  // nothing is wrong.
  EXPECT_TRUE(validateAnimationAsset("anim/Walker").empty());
}

}  // namespace
}  // namespace dw
