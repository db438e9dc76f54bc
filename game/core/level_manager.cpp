/*
 * Swaps the level object under LevelRoot. start(), NextLevel() and RestartLevel() turn the running
 * level number into a template number and pass it to ChangeLevel(), which destroys the old level,
 * loads the new one and falls back to the dog choice. A level opened by path goes through
 * showScene() instead, and showingScene_ remembers that for RestartLevel().
 */
#include "game/core/level_manager.h"

#include <climits>
#include <string>

#include "engine/app/game_runtime.h"
#include "engine/core/log.h"
#include "engine/scene/runtime.h"
#include "engine/scene/template_instantiate.h"
#include "engine/scene/template_library.h"
#include "game/core/progress.h"
#include "game/core/ui_manager.h"

namespace dw {

int LevelManager::TemplateNumber(int levelNum, int total) {
  if (total <= 0) return 0;
  const int t = levelNum % total;  // truncating: negative numbers stay negative
  // With a total of 13, level 13 gives 13, 14 gives 1 and -1 stays -1, which ChangeLevel() turns
  // into the dog choice.
  return t == 0 ? total : t;
}

void LevelManager::start() {
  CurrentLevelNum = progress().getInt(keys::LevelNum, 13);
  if (!launchScene().empty()) {
    // A level opened by path (development levels such as the prototype): no shell panel around it.
    if (UIManager* ui = UIManager::Instance()) {
      for (Ref<GameObject>* panel : {&ui->winnerPanel, &ui->losePanel, &ui->prePanel, &ui->setPanel}) {
        if (GameObject* p = panel->get()) p->setActive(false);
      }
    }
    showScene();
    return;
  }
  if (CurrentLevelNum == INT_MAX) {
    // The next level's number would overflow: start over on the dog choice.
    log::warn("stored level number {} cannot advance; showing the dog choice", CurrentLevelNum);
    CurrentLevelNum = kDogChoice;
  }
  ChangeLevel(TemplateNumber(CurrentLevelNum, TotleLevelNum));
}

std::string LevelManager::launchScene() {
  const auto* options = Runtime::current().service<GameOptions>();
  return options ? options->scene : std::string();
}

void LevelManager::showScene() {
  if (GameObject* current = CurrentLevel.get()) scene().destroy(current);
  CurrentLevel.reset();
  // A failed load leaves showingScene_ false, so a restart then goes by level number.
  showingScene_ = loadPath(launchScene());
}

void LevelManager::ChangeLevel(int levelnum) {
  if (GameObject* current = CurrentLevel.get()) scene().destroy(current);
  CurrentLevel.reset();
  showingScene_ = false;
  // The range test also catches the 0 that TemplateNumber() returns for a total of zero or less.
  if (levelnum >= 1 && levelnum <= TotleLevelNum && load(levelnum)) return;
  // A bad stored number or a missing template: show the dog choice rather than an empty level.
  log::warn("level {} cannot be shown (template Level/Level{}); showing the dog choice", CurrentLevelNum, levelnum);
  // Only the number in memory changes here; the stored LevelNum keeps its value.
  CurrentLevelNum = kDogChoice;
  // When the dog choice itself was what failed, a second try is skipped and no level is shown.
  if (levelnum != kDogChoice) load(kDogChoice);
}

bool LevelManager::load(int templateNumber) { return loadPath("Level/Level" + std::to_string(templateNumber)); }

bool LevelManager::loadPath(const std::string& path) {
  std::vector<std::string> errors;
  auto tpl = Runtime::current().get<TemplateLibrary>().load(path, errors);
  if (!tpl) {
    for (const auto& e : errors) log::error("{}", e);
    log::error("missing level template {}", path);
    return false;
  }
  GameObject* root = scene().find("LevelRoot");
  if (!root) {
    log::error("no object named LevelRoot: level {} not loaded", path);
    return false;
  }
  CurrentLevel.reset(instantiate(*tpl, scene(), root));
  return CurrentLevel.get() != nullptr;
}

void LevelManager::NextLevel() {
  if (CurrentLevelNum == INT_MAX) {
    log::warn("level number {} cannot advance; showing the dog choice", CurrentLevelNum);
    // One below the dog choice, because the increment below turns 12 into 13.
    CurrentLevelNum = 12;
  }
  CurrentLevelNum = CurrentLevelNum + 1;
  // The unreduced number is stored: with 13 templates, 14 stays 14 although template 1 is shown.
  progress().setInt(keys::LevelNum, CurrentLevelNum);
  ChangeLevel(TemplateNumber(CurrentLevelNum, TotleLevelNum));
}

void LevelManager::RestartLevel() {
  if (showingScene_) {
    showScene();
    return;
  }
  if (CurrentLevelNum == INT_MAX) {
    // The next level's number would overflow: start over on the dog choice.
    log::warn("stored level number {} cannot advance; showing the dog choice", CurrentLevelNum);
    CurrentLevelNum = kDogChoice;
  }
  ChangeLevel(TemplateNumber(CurrentLevelNum, TotleLevelNum));
}

}  // namespace dw
