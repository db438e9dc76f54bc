// The actor templates under assets/actors and their animation assets: every actor loads, has its
// named joints and a loadable controller, and every bool its levels set visibly changes its pose.
// With a GL context each actor is also drawn; DOGWORK_ACTOR_PICTURES=<folder> saves the pictures
// (idle and one per bool) for a look by eye.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animation_loader.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/app/game_runtime.h"
#include "engine/core/screen.h"
#include "engine/platform/files.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/template_instantiate.h"
#include "engine/scene/template_library.h"
#include "game/register_game.h"
#include "tests/engine/render/gl_fixture.h"

namespace dw {
namespace {

// Each entry is a slash-separated path from the actor's root, in the form `findChild` takes. The
// order matters too: `poseAfter` stores joint values in this order, so two poses of one actor can
// be compared index by index.
const std::vector<std::string> kDogJoints = {"Body",       "Body/Head",     "Body/Head/Snout", "Body/Head/EarL",
                                             "Body/Head/EarR", "Body/Head/Jaw", "Body/Tail",       "Body/LegFL",
                                             "Body/LegFR", "Body/LegBL",    "Body/LegBR"};
const std::vector<std::string> kPersonJoints = {"Hips",
                                                "Hips/Torso",
                                                "Hips/Torso/Head",
                                                "Hips/Torso/ArmL",
                                                "Hips/Torso/ArmR",
                                                "Hips/Torso/ArmL/HandL",
                                                "Hips/Torso/ArmR/HandR",
                                                "Hips/LegL",
                                                "Hips/LegR"};
// These names are used in two ways: the controller must have each one as a parameter, and each is
// switched on alone to prove that it moves the figure. Adding a name here therefore demands both a
// parameter and a state outside "Locomotion" in the Dog controller.
const std::vector<std::string> kDogBools = {"Walk", "Run",     "Rub",       "Bark",   "Sit",    "Jump",
                                            "Happy", "Death",  "Bite",      "ShakeHead", "Bited", "isDrag",
                                            "isLeft", "isRight", "Stretch", "Left",   "Right"};
// Shared by all the person actors, so a bool added here must work for every one of them.
const std::vector<std::string> kPersonBools = {"Walk",   "Run", "Fear",  "Arrest",  "Trip",
                                               "isDrag", "Sit", "Happy", "Stretch", "Death"};

// One row of the table that the tests loop over. The two pointers refer to the namespace-level
// lists above, which live as long as the program, so a row can be copied but owns neither list.
struct ActorCase {
  std::string path;
  std::string controller;
  const std::vector<std::string>* joints;
  const std::vector<std::string>* bools;
  // Joints that only this actor has. They are checked for existence but never enter a `Pose`, so
  // their movement has no effect on the comparisons.
  std::vector<std::string> extraJoints;
  /// Height of the figure's top above its feet, roughly.
  float height;
};

// The table is built on the first call and the same vector is returned afterwards, so references
// to its rows stay valid through a whole test.
const std::vector<ActorCase>& actorCases() {
  static const std::vector<ActorCase> cases = {
      {"actors/PoliceDog", "animations/Dog", &kDogJoints, &kDogBools, {}, 0.65f},
      {"actors/ServiceDog", "animations/Dog", &kDogJoints, &kDogBools, {}, 0.65f},
      {"actors/Girl", "animations/Person", &kPersonJoints, &kPersonBools, {}, 1.55f},
      {"actors/Man", "animations/Person", &kPersonJoints, &kPersonBools, {"Hips/Torso/Pocket"}, 1.72f},
      {"actors/Officer", "animations/Person", &kPersonJoints, &kPersonBools, {}, 1.76f},
      {"actors/BlindMan", "animations/Person", &kPersonJoints, &kPersonBools, {}, 1.72f},
      {"actors/Male", "animations/Person", &kPersonJoints, &kPersonBools, {}, 1.72f},
  };
  return cases;
}

/// Local placement of every joint, to compare two poses.
struct Pose {
  // Both vectors run parallel to the actor's joint list: index i in each belongs to
  // `(*actor.joints)[i]`.
  std::vector<Vec3> positions;
  std::vector<Quat> rotations;
};

// Points the engine-wide file service at the real assets for the length of one test and puts the
// old root back afterwards. The helpers build a new `Runtime` for each measurement, so no animator
// state carries over from one bool to the next.
class ActorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerAllTypes(&registerGameTypes);  // the actors carry the game's sound cues
    previousAssets_ = files().assetsRoot();
    files().setAssetsRoot(DOGWORK_SOURCE_DIR "/assets");
    // Controllers are cached by the engine, so one loaded earlier under another assets root could
    // otherwise be handed out here.
    clearAnimatorControllerCache();
    library_.setAssetsRoot(DOGWORK_SOURCE_DIR "/assets");
  }
  void TearDown() override {
    // Emptied again so that controllers read from the real assets do not reach later tests that
    // use a different root.
    clearAnimatorControllerCache();
    files().setAssetsRoot(previousAssets_);
  }

  /// A fresh copy of the actor in `runtime`, or nullptr (with the problems reported) when it fails.
  GameObject* spawn(Runtime& runtime, const std::string& path) {
    // Problems are reported whether or not a template came back, so a template that loads with
    // complaints still fails the test. Callers have to handle nullptr themselves.
    std::vector<std::string> errors;
    auto tpl = library_.load(path, errors);
    for (const auto& e : errors) ADD_FAILURE() << e;
    return tpl ? instantiate(*tpl, runtime.scene()) : nullptr;
  }

  /// The pose of the joints after `seconds` of animation with bool `parameter` on ("" for none).
  Pose poseAfter(const ActorCase& actor, const std::string& parameter, float seconds) {
    // The bool is set before the first step, so `seconds` covers the transition into its state as
    // well as the state's own animation.
    Runtime runtime;
    runtime.add<AnimationSystem>(Phase::Animation);
    GameObject* root = spawn(runtime, actor.path);
    // An empty pose makes the callers fail as well: the size check on the idle pose does not hold,
    // and `largestChange` returns 0 for a pose without joints.
    if (!root) return {};
    auto* animator = root->getComponent<Animator>();
    if (!parameter.empty()) animator->setBool(parameter, true);
    const float frame = 1.0f / 60.0f;
    // At 60 frames a second, 0.5 s takes about 30 steps. The float sum may end just below the
    // limit and add one more, so no check should depend on an exact step count.
    for (float t = 0; t < seconds; t += frame) runtime.stepOnce(frame);
    Pose pose;
    for (const std::string& j : *actor.joints) {
      GameObject* joint = root->findChild(j);
      // A missing joint still gets an entry, the origin here and no rotation below, so that later
      // joints keep their index.
      pose.positions.push_back(joint ? joint->transform().localPosition() : Vec3(0));
      pose.rotations.push_back(joint ? joint->transform().localRotation() : math::identity());
    }
    return pose;
  }

  TemplateLibrary library_;
  std::filesystem::path previousAssets_;
};

/// The largest change of any joint between two poses: metres of position, or the rotation's angle
/// in degrees divided by 100 (so 5 degrees count like 5 cm).
float largestChange(const Pose& a, const Pose& b) {
  // Takes the maximum rather than a sum, so one clearly moving joint is enough and many tiny
  // changes do not add up to a pass.
  float change = 0;
  for (std::size_t i = 0; i < a.positions.size() && i < b.positions.size(); ++i) {
    change = std::max(change, glm::length(a.positions[i] - b.positions[i]));
    // A quaternion and its negative are the same rotation, hence the absolute value. The cap at 1
    // keeps rounding from pushing the argument outside the range of `acos`, which would give NaN.
    const float dot = std::min(1.0f, std::abs(glm::dot(a.rotations[i], b.rotations[i])));
    // The dot product is the cosine of half the angle. For a 5 degree turn it is about 0.99905,
    // `acos` gives 2.5 degrees, doubling gives 5, and the division yields 0.05.
    change = std::max(change, glm::degrees(2.0f * std::acos(dot)) / 100.0f);
  }
  return change;
}

// Checks the structure without stepping the animation. The ASSERT lines guard pointers and indexes
// used further down; the EXPECT lines let one run list several missing joints or parameters.
TEST_F(ActorsTest, EveryActorHasItsJointsAnimatorAndOneFigureRenderer) {
  for (const ActorCase& actor : actorCases()) {
    SCOPED_TRACE(actor.path);
    Runtime runtime;
    GameObject* root = spawn(runtime, actor.path);
    ASSERT_NE(root, nullptr);
    std::vector<std::string> joints = *actor.joints;
    // Appended to a local copy, because the shared list is also used by the other actors.
    joints.insert(joints.end(), actor.extraJoints.begin(), actor.extraJoints.end());
    for (const std::string& j : joints) EXPECT_NE(root->findChild(j), nullptr) << "missing joint " << j;

    auto* animator = root->getComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->controller, actor.controller);
    EXPECT_FALSE(animator->applyRootMotion);
    // Each problem found in the asset becomes its own failure, ahead of the check that the
    // animator could load the controller at all.
    for (const std::string& e : validateAnimationAsset(actor.controller)) ADD_FAILURE() << e;
    ASSERT_NE(animator->controllerAsset(), nullptr);
    for (const std::string& b : *actor.bools) EXPECT_TRUE(animator->hasParameter(b)) << "no bool " << b;
    for (const char* f : {"Blend", "Speed"}) EXPECT_TRUE(animator->hasParameter(f)) << "no float " << f;

    // One figure renderer on the root draws every part: no part has a renderer of its own, and each
    // part's colour slot exists.
    auto renderers = root->getComponentsInChildren<SkinnedMeshRenderer>(true);
    // The count must be exactly one before `renderers[0]` is used here and in the loop over the
    // parts.
    ASSERT_EQ(renderers.size(), 1u);
    EXPECT_EQ(&renderers[0]->gameObject(), root);
    auto parts = root->getComponentsInChildren<MeshFilter>(true);
    EXPECT_GE(parts.size(), 12u);
    EXPECT_LE(parts.size(), 32u);
    for (MeshFilter* part : parts) {
      // The cast turns a negative index into a huge unsigned number, so this one comparison
      // rejects negative and too large slots alike.
      EXPECT_LT(static_cast<std::size_t>(part->materialIndex), renderers[0]->partColors.size())
          << part->gameObject().path();
    }
  }
}

// Compares each bool with the idle pose at the same moment, 0.5 s after the start. The limit of
// 0.05 means that some joint has moved more than 5 cm or turned more than 5 degrees.
TEST_F(ActorsTest, EveryBoolAndBlendFloatChangesThePose) {
  for (const ActorCase& actor : actorCases()) {
    const Pose idle = poseAfter(actor, "", 0.5f);
    ASSERT_EQ(idle.positions.size(), actor.joints->size()) << actor.path;
    for (const std::string& b : *actor.bools) {
      EXPECT_GT(largestChange(idle, poseAfter(actor, b, 0.5f)), 0.05f) << actor.path << " with " << b;
    }
  }
}

// Every bool, "Walk" and "Run" included, must lead to a state other than "Locomotion" and back
// again once it is cleared.
TEST_F(ActorsTest, BoolStatesReturnToIdleWhenCleared) {
  for (const ActorCase& actor : actorCases()) {
    for (const std::string& b : *actor.bools) {
      Runtime runtime;
      runtime.add<AnimationSystem>(Phase::Animation);
      GameObject* root = spawn(runtime, actor.path);
      ASSERT_NE(root, nullptr);
      auto* animator = root->getComponent<Animator>();
      animator->setBool(b, true);
      // 40 steps are about 0.67 s, which must be enough to enter the state. The second loop allows
      // the same time for the way back, including the end of the blend.
      for (int i = 0; i < 40; ++i) runtime.stepOnce(1.0f / 60.0f);
      EXPECT_NE(animator->currentStateName(), "Locomotion") << actor.path << " with " << b;
      animator->setBool(b, false);
      for (int i = 0; i < 40; ++i) runtime.stepOnce(1.0f / 60.0f);
      EXPECT_EQ(animator->currentStateName(), "Locomotion") << actor.path << " after " << b;
      // The state name alone could already read "Locomotion" while the blend is still running, so
      // the finished transition is checked separately.
      EXPECT_FALSE(animator->isInTransition()) << actor.path << " after " << b;
    }
  }
}

TEST_F(ActorsTest, HigherBoolsWinAndFloatsDriveTheLocomotionBlend) {
  for (const ActorCase& actor : actorCases()) {
    SCOPED_TRACE(actor.path);
    Runtime runtime;
    runtime.add<AnimationSystem>(Phase::Animation);
    GameObject* root = spawn(runtime, actor.path);
    ASSERT_NE(root, nullptr);
    auto* animator = root->getComponent<Animator>();
    // Barking (or fear) while "Run" stays on shows the bark; "Death" beats everything.
    const bool dog = actor.controller == "animations/Dog";
    // No bool is cleared in this loop. "Run" stays on under the second bool, and both stay on
    // under "Death", so the results show priority and not just the latest change.
    animator->setBool("Run", true);
    animator->setBool(dog ? "Bark" : "Fear", true);
    for (int i = 0; i < 30; ++i) runtime.stepOnce(1.0f / 60.0f);
    EXPECT_EQ(animator->currentStateName(), dog ? "Bark" : "Fear");
    animator->setBool("Death", true);
    for (int i = 0; i < 30; ++i) runtime.stepOnce(1.0f / 60.0f);
    EXPECT_EQ(animator->currentStateName(), "Death");
  }
  for (const ActorCase& actor : actorCases()) {
    // The floats are tested with every bool off, so a change against this idle pose can only come
    // from the float that is set.
    const Pose idle = poseAfter(actor, "", 0.5f);
    for (const char* f : {"Blend", "Speed"}) {
      Runtime runtime;
      runtime.add<AnimationSystem>(Phase::Animation);
      GameObject* root = spawn(runtime, actor.path);
      ASSERT_NE(root, nullptr);
      root->getComponent<Animator>()->setFloat(f, 1.0f);
      for (int i = 0; i < 30; ++i) runtime.stepOnce(1.0f / 60.0f);
      // Filled in joint-list order like the poses from `poseAfter`, which `largestChange` relies
      // on when it pairs entries by index.
      Pose moving;
      for (const std::string& j : *actor.joints) {
        moving.positions.push_back(root->findChild(j)->transform().localPosition());
        moving.rotations.push_back(root->findChild(j)->transform().localRotation());
      }
      EXPECT_GT(largestChange(idle, moving), 0.05f) << actor.path << " with " << f << " = 1";
    }
  }
}

// ---- pictures ----

class ActorPicturesTest : public ActorsTest {
 protected:
  static constexpr int kSize = 256;

  // The base class goes first because the actors need its types and assets root. GTEST_SKIP
  // returns from this function, so without a GL context the screen size is never touched and
  // `previousWidth_` keeps its 0.
  void SetUp() override {
    ActorsTest::SetUp();
    std::string reason;
    if (!test::sharedGlWindow(&reason)) GTEST_SKIP() << "no GL context: " << reason;
    previousWidth_ = static_cast<int>(screen::width());
    previousHeight_ = static_cast<int>(screen::height());
    screen::setSize(kSize, kSize);
    ASSERT_TRUE(target_.resize(kSize, kSize));
  }

  /// Draws the actor in a small lit yard from the front-left, after `seconds` with bool `parameter`.
  Bitmap picture(const ActorCase& actor, const std::string& parameter, float seconds, bool withGround) {
    // Builds a complete scene for one picture: sun, optional ground, camera and actor. The ground
    // is left out when the figure's pixels are to be counted, since it would count as covered
    // area.
    Runtime runtime;
    runtime.add<AnimationSystem>(Phase::Animation);
    GameObject* sun = runtime.scene().createObject("Sun");
    sun->transform().setEulerAngles({50, -30, 0});
    sun->addComponent<Light>();
    if (withGround) {
      GameObject* ground = runtime.scene().createObject("Ground");
      ground->addComponent<MeshFilter>()->shape = PrimitiveShape::Plane;
      ground->addComponent<MeshRenderer>()->color = {0.62f, 0.8f, 0.54f, 1};
    }
    const float h = actor.height;
    GameObject* eye = runtime.scene().createObject("Camera");
    eye->setTag("MainCamera");
    const Vec3 target(0, h * 0.5f, 0);
    // The camera aims at half the figure's height and stands further back for people than for
    // dogs. For a dog of height 0.65 the target is (0, 0.325, 0) and the factor 1.25, which puts
    // the camera at (-1.375, 0.8875, 2).
    const Vec3 from = target + Vec3(-1.1f, 0.45f, 1.6f) * (h < 1 ? 1.25f : 2.3f);
    eye->transform().setPosition(from);
    eye->transform().setRotation(math::lookRotation(target - from));
    auto* camera = eye->addComponent<Camera>();
    camera->fieldOfView = 32;
    camera->background = {0.75f, 0.86f, 0.94f, 1};
    GameObject* root = spawn(runtime, actor.path);
    if (!root) return {};
    if (!parameter.empty()) root->getComponent<Animator>()->setBool(parameter, true);
    for (float t = 0; t < seconds; t += 1.0f / 60.0f) runtime.stepOnce(1.0f / 60.0f);
    target_.bind();
    // With the gradient off the background has one colour, which lets the test recognise sky by
    // comparing with a single pixel.
    renderer_.settings.skyGradient = false;
    renderer_.render(runtime.scene(), kSize, kSize, target_.framebuffer());
    return target_.read();
  }

  void TearDown() override {
    // The screen size is shared by the whole engine: leave it as the other tests expect it.
    if (previousWidth_ > 0) screen::setSize(previousWidth_, previousHeight_);
    ActorsTest::TearDown();
  }

  RenderSystem renderer_;
  RenderTarget target_;
  int previousWidth_ = 0, previousHeight_ = 0;
};

// The measurements always run. The picture files are written only when the environment variable is
// set, after the checks for that actor.
TEST_F(ActorPicturesTest, EveryActorFillsItsPictureWithSeveralColours) {
  const char* folder = std::getenv("DOGWORK_ACTOR_PICTURES");
  for (const ActorCase& actor : actorCases()) {
    SCOPED_TRACE(actor.path);
    const Bitmap idle = picture(actor, "", 0.2f, false);
    ASSERT_EQ(idle.width, kSize);
    // Against a plain sky, the figure covers a good part of the frame in several distinct shades.
    const Color sky = test::pixelAt(idle, 2, 2);
    int covered = 0;
    std::set<int> shades;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const Color c = idle.at(x, y);
        if (test::near(c, sky, 0.02f)) continue;
        ++covered;
        // Reduces each channel to a step from 0 to 7 and packs the three into one number. A colour
        // of (0.62, 0.8, 0.54) gives steps 4, 5 and 3, so 4 * 64 + 5 * 8 + 3 = 299. Tiny
        // differences in lighting mostly fall into the same step.
        shades.insert(static_cast<int>(c.r * 7) * 64 + static_cast<int>(c.g * 7) * 8 + static_cast<int>(c.b * 7));
      }
    }
    // Of 65536 pixels, more than 3276 and fewer than 49152 must belong to the figure. This catches
    // an actor that is missing or tiny as well as one that overflows the frame.
    EXPECT_GT(covered, kSize * kSize / 20);
    EXPECT_LT(covered, kSize * kSize * 3 / 4);
    EXPECT_GE(shades.size(), 6u);
    if (!folder) continue;
    // Drops everything up to the first slash: "actors/Girl" gives "Girl.png" for idle and
    // "Girl_Walk.png" for the bool "Walk".
    const std::string stem = std::string(folder) + "/" + actor.path.substr(actor.path.find('/') + 1);
    std::filesystem::create_directories(folder);
    picture(actor, "", 0.2f, true).savePng(stem + ".png");
    for (const std::string& b : *actor.bools) picture(actor, b, 0.6f, true).savePng(stem + "_" + b + ".png");
  }
}

}  // namespace
}  // namespace dw
