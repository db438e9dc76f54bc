/*
 * Connects the shell's buttons to the progress store and LevelManager. To reach a chosen level,
 * the home and set panels leave the level number one below it and call NextLevel(), which adds
 * one, stores the result and loads the template. The winner and lose panels choose their words
 * each time they are enabled, from the loaded level's ResultLines.
 */
#include "game/core/panels.h"

#include <cstdint>

#include "engine/scene/game_object.h"
#include "game/core/level_manager.h"
#include "game/core/progress.h"
#include "game/core/result_lines.h"

namespace dw {


void OriginalPanel::start() {
  if (first) first->setActive(true);
  if (second) second->setActive(false);
  if (kNineBtn) kNineBtn->clicked.add(this, &OriginalPanel::KNineClick);
  if (serviceBtn) serviceBtn->clicked.add(this, &OriginalPanel::ServiceClick);
  if (trainMeBtn) trainMeBtn->clicked.add(this, &OriginalPanel::TrainMeClick);
}

int OriginalPanel::ResumeTarget(int dogSelect, int k9, int k9Complete, int service, int serviceComplete) {
  // The range tests are unsigned, so negative stored numbers fall outside the track.
  if (dogSelect == 1) {
    // Accepts 1 to 5 in one test: 5 - 1 is 4 and passes, while 0 - 1 wraps to a huge unsigned
    // value and fails.
    if (static_cast<std::uint32_t>(k9 - 1) <= 4u) return k9;
    if (k9 == 6) return k9Complete == 0 ? 6 : 1;
    return 0;
  }
  if (static_cast<std::uint32_t>(service - 7) <= 4u) return service;
  if (service == 12) return serviceComplete == 0 ? 12 : 7;
  return 0;
}

void OriginalPanel::TrainMeClick() {
  ProgressStore& store = progress();
  const int dogSelect = store.getInt(keys::DogSelect, 1);
  int target = 0;
  if (dogSelect == 1) {
    const int k9 = store.getInt(keys::K9, 1);
    // ResumeTarget() looks at the completion flag only for level 6, so other levels pass 0 without
    // reading it.
    target = ResumeTarget(1, k9, k9 == 6 ? store.getInt(keys::K9Complete, 0) : 0, 0, 0);
  } else {
    const int service = store.getInt(keys::Service, 7);
    target = ResumeTarget(dogSelect, 0, 0, service, service == 12 ? store.getInt(keys::ServiceComplete, 0) : 0);
  }
  if (target == 0) return;
  // For target 3 the number is 2 until NextLevel() raises it to 3.
  store.setInt(keys::LevelNum, target - 1);
  LevelManager::Instance()->CurrentLevelNum = target - 1;
  LevelManager::Instance()->NextLevel();
}

void SetPanel::start() {
  if (setBtn) setBtn->clicked.add(this, &SetPanel::SetClick);
}

void SetPanel::GoHome() {
  progress().setInt(keys::LevelNum, 12);
  LevelManager::Instance()->CurrentLevelNum = 12;
  LevelManager::Instance()->NextLevel();
}

void ResultMessage::show(Text* message, const std::string& lineId) {
  if (!message) return;
  // The panel's own words are saved once, before the first replacement; saving later could pick up
  // a previous level's line.
  if (!taken_) {
    ownId_ = message->textId;
    ownText_ = message->text;
    taken_ = true;
  }
  if (!lineId.empty()) {
    message->setTextId(lineId);
  } else if (!ownId_.empty()) {
    message->setTextId(ownId_);
  } else {
    message->textId.clear();
    message->text = ownText_;
  }
}

void VictoryPanel::onEnable() {
  const ResultLines* lines = ResultLines::current();
  words_.show(message.get(), lines ? lines->winLine : std::string());
}

void LosePanel::onEnable() {
  const ResultLines* lines = ResultLines::current();
  words_.show(message.get(), lines ? lines->loseText() : std::string());
}

void VictoryPanel::start() {
  if (nextBtn) nextBtn->clicked.add(this, &VictoryPanel::NextClick);
}

void VictoryPanel::NextClick() {
  const int stored = progress().getInt(keys::LevelNum);
  gameObject().setActive(false);
  // Level 6 ends the K9 track. Jumping to 12 makes NextLevel() show 13, the dog choice, rather
  // than 7, the first service level.
  if (stored == 6) {
    progress().setInt(keys::LevelNum, 12);
    LevelManager::Instance()->CurrentLevelNum = progress().getInt(keys::LevelNum);
  }
  LevelManager::Instance()->NextLevel();
}

void LosePanel::start() {
  if (restartBtn) restartBtn->clicked.add(this, &LosePanel::RestartClick);
}

void LosePanel::RestartClick() {
  gameObject().setActive(false);
  LevelManager::Instance()->RestartLevel();
}

}  // namespace dw
