// The level skeleton in process on the real templates: however often and in whatever mix a level's
// actors report outcomes, the level sends one result and shows one result panel.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/analytics/analytics.h"
#include "engine/app/game_runtime.h"
#include "engine/platform/files.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/levels/service/level2/level2.h"
#include "game/levels/service/level4/level10.h"
#include "game/levels/service/level5/level11.h"
#include "game/register_game.h"
#include "tests/levels/in_process_game.h"
#include "tests/engine/platform/temp_folder.h"

namespace dw {
namespace {

class LevelGame {
 public:
  explicit LevelGame(int level) {
    GameOptions o = testing::phoneGameOptions(data_.path());
    o.level = level;
    game_ = makeGameRuntime(o);
    std::vector<std::string> errors;
    EXPECT_NE(game_->startMain(errors), nullptr);
    step(1);
  }
  ~LevelGame() { files().setAssetsRoot({}); }

  Scene& scene() { return game_->runtime().scene(); }
  void step(int frames) {
    for (int i = 0; i < frames; ++i) game_->runtime().stepOnce(1.0f / 30.0f);
  }
  /// The results sent: the statuses of the complete and fail events, in order.
  std::vector<std::string> results() {
    std::vector<std::string> out;
    for (const auto& e : Analytics::readLog(files(), data_.path() / "analytics.jsonl")) {
      if (e.status && *e.status != "start") out.push_back(*e.status);
    }
    return out;
  }
  bool active(const char* name) {
    GameObject* o = scene().find(name);
    return o && o->activeInHierarchy();
  }

 private:
  dw::testing::TempFolder data_;
  std::unique_ptr<GameRuntime> game_;
};

TEST(LevelSkeleton, LaterOutcomeReportsSendNoSecondResult) {
  struct Case {
    const char* name;
    int level;
    std::function<void(Scene&)> report;  // the reports of one attempt, in the same frame
    const char* result;
    const char* panel;
    const char* otherPanel;
  };
  const Case cases[] = {
      // The drill's dog has no defeat, and its controller takes every victory report.
      {"drill won twice", 10,
       [](Scene& s) {
         s.findObjectOfType<Level10>()->GameVictoryMethod();
         s.findObjectOfType<Level10>()->GameVictoryMethod();
       },
       "complete", "winnerPanel", "losePanel"},
      {"park run lost, then won", 8,
       [](Scene& s) {
         s.findObjectOfType<Level2>()->GameOverMethod();
         s.findObjectOfType<Level2>()->GameVictoryMethod();
       },
       "fail", "losePanel", "winnerPanel"},
      // Both panel steps of the climb run: the first one stands.
      {"climb's both panel steps", 11,
       [](Scene& s) {
         s.findObjectOfType<Level11>()->GameVictoryPanelAppear();
         s.findObjectOfType<Level11>()->GameLoseMethod();
       },
       "complete", "winnerPanel", "losePanel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelGame game(c.level);
    c.report(game.scene());
    game.step(90);  // past every panel delay
    EXPECT_EQ(game.results(), std::vector<std::string>{c.result});
    EXPECT_TRUE(game.active(c.panel));
    EXPECT_FALSE(game.active(c.otherPanel));
  }
}

}  // namespace
}  // namespace dw
