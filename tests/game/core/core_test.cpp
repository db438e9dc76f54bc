// The game core in process: template numbering, the train-me resume rule, singleton registration and
// effect lifetimes.
#include <gtest/gtest.h>

#include <climits>

#include "engine/app/game_runtime.h"
#include "engine/scene/runtime.h"
#include "engine/scene/template_library.h"
#include "game/core/effect_manager.h"
#include "game/core/level_manager.h"
#include "game/core/panels.h"
#include "game/core/ui_manager.h"
#include "game/register_game.h"

namespace dw {
namespace {

// Level numbers count from 1 and repeat after the last template: with 13 templates, level 14 gives
// 1 again and level 26 gives 13.
TEST(LevelNumbering, TemplateNumberWrapsByTheTotal) {
  struct Case {
    int level, total, expected;
  };
  // Below zero the expected values keep the sign of C++'s remainder, so -1 stays -1, while -13
  // leaves 0 and becomes 13. A total of 0 or less is expected to give 0. The INT_MAX row, whose
  // remainder is 10, would catch arithmetic that overflows near the limit.
  const Case cases[] = {
      {13, 13, 13}, {14, 13, 1}, {26, 13, 13}, {5, 13, 5}, {1, 13, 1}, {12, 13, 12},
      {0, 13, 13},  // 0 mod 13 is 0, which maps to the total
      {-1, 13, -1}, {-13, 13, 13}, {INT_MAX, 13, INT_MAX % 13}, {7, 0, 0}, {7, -5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LevelManager::TemplateNumber(c.level, c.total), c.expected) << c.level << " of " << c.total;
  }
}

TEST(ResumeRule, TrainMeEntersTheTrackWhereThePlayerLeftIt) {
  struct Case {
    int dogSelect, k9, k9Complete, service, serviceComplete, target;
  };
  // DogSelect 1 reads the K9 pair, where 1 to 6 are valid; the other choices read the service
  // pair, where 7 to 12 are valid. Outside its range a track gives 0. The complete flag matters at
  // the end of a track: K9 6 completed restarts at 1 and service 12 completed at 7, but K9 5 with
  // the flag set stays 5.
  const Case cases[] = {
      {1, 1, 0, 7, 0, 1},    {1, 3, 0, 7, 0, 3},   {1, 5, 1, 7, 0, 5},   {1, 6, 0, 7, 0, 6},
      {1, 6, 1, 7, 0, 1},    {1, 7, 0, 7, 0, 0},   {1, 0, 0, 7, 0, 0},   {1, -3, 0, 7, 0, 0},
      {2, 1, 0, 7, 0, 7},    {2, 1, 0, 11, 0, 11}, {2, 1, 0, 12, 0, 12}, {2, 1, 0, 12, 1, 7},
      {2, 1, 0, 13, 0, 0},   {2, 1, 0, 3, 0, 0},   {2, 1, 0, -7, 0, 0},
      {5, 1, 0, 9, 0, 9},  // any other choice is the service track
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OriginalPanel::ResumeTarget(c.dogSelect, c.k9, c.k9Complete, c.service, c.serviceComplete), c.target)
        << "DogSelect " << c.dogSelect << " K9 " << c.k9 << "/" << c.k9Complete << " Service " << c.service << "/"
        << c.serviceComplete;
  }
}

TEST(Singletons, TheFirstManagerWinsAndALaterOneRemovesItsObject) {
  Runtime rt;
  GameObject* first = rt.scene().createObject("UIManager");
  auto* ui = first->addComponent<UIManager>();
  GameObject* second = rt.scene().createObject("UIManager2");
  second->addComponent<UIManager>();
  EXPECT_EQ(UIManager::Instance(), ui);
  // The duplicate is marked as soon as its component is added, yet its object stays in the scene
  // until the next step.
  EXPECT_TRUE(second->isPendingDestroy());
  rt.stepOnce(0.02f);
  EXPECT_EQ(rt.scene().find("UIManager2"), nullptr);
  // Checked again after the step because the removal of the duplicate must not clear the first
  // manager's registration.
  EXPECT_EQ(UIManager::Instance(), ui);
  // Once the registered one is on its way out, a new manager registers itself.
  rt.scene().destroy(first);
  // No frame runs after the destroy call, so the first object is still only pending here; that
  // must already be enough to free the place.
  GameObject* third = rt.scene().createObject("UIManager3");
  auto* replacement = third->addComponent<UIManager>();
  EXPECT_FALSE(third->isPendingDestroy());
  EXPECT_EQ(UIManager::Instance(), replacement);
}

TEST(Effects, BlastAndDeathLastTheirFixedTime) {
  struct Case {
    bool blast;
    float lifetime;
  };
  registerAllTypes(&registerGameTypes);
  for (const Case c : {Case{true, 1.0f}, Case{false, 1.3f}}) {
    Runtime rt;
    TemplateLibrary& library = rt.add<TemplateLibrary>(Phase::Service);
    library.setAssetsRoot(std::filesystem::path(DOGWORK_SOURCE_DIR) / "assets");
    auto* fx = rt.scene().createObject("EffectManager")->addComponent<EffectManager>();
    // Both references are filled for either case; the address comparison picks the path that
    // belongs to each field.
    for (TemplateRef* ref : {&fx->blastEffect, &fx->deathEffect}) {
      ref->path = ref == &fx->blastEffect ? "effects/Blast" : "effects/Death";
      ref->asset = library.load(ref->path);
      ASSERT_TRUE(ref->asset) << ref->path;
    }
    const Vec3 at(1, 2, 3);
    c.blast ? fx->ShowBlastEffect(at) : fx->ShowDeathEffect(at);
    const char* name = c.blast ? "Blast(Clone)" : "Death(Clone)";
    GameObject* spawned = rt.scene().find(name);
    ASSERT_NE(spawned, nullptr);
    EXPECT_NEAR(spawned->transform().position().y, 2.0f, 1e-5f);
    // The reference turns false once the effect's object is destroyed, which is what ends the loop
    // below.
    Ref<GameObject> ref(spawned);
    const float dt = 0.01f;
    int frames = 0;
    // The cap of 1000 frames, 10 seconds of game time, turns an effect that stays forever into a
    // failed check instead of a hang.
    while (ref && frames < 1000) {
      rt.stepOnce(dt);
      ++frames;
    }
    // The tolerance is two and a half frames of 0.01 s, so a lifetime of 1.3 s accepts 128 to 132
    // frames.
    EXPECT_NEAR(frames * dt, c.lifetime, 0.025f) << name;
  }
}

}  // namespace
}  // namespace dw
