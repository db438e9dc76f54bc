/*
 * Carries a level attempt from start to result. LevelController keeps the state and calls the free
 * functions: beginLevel() stores the track position, sets up the panels and zeroes the counter,
 * countPlayTime() adds frame time while startCount is set, and showResult() sends the time and
 * result and swaps the panels. Panels and effects are reached through managers that may be absent.
 */
#include "game/core/level_lifecycle.h"

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "game/core/effect_manager.h"
#include "game/core/progress.h"
#include "game/core/ui_manager.h"

namespace dw {

std::string LevelNames::progression() const {
  return (track == Track::K9 ? "k9_level_" : "gold_level_") + std::to_string(levelInTrack);
}

const char* LevelNames::playtime() const { return track == Track::K9 ? "k9_playtime" : "gold_playtime"; }

namespace lifecycle {

namespace {
void setActive(const Ref<GameObject>& o, bool active) {
  if (GameObject* g = o.get()) g->setActive(active);
}
// The shell's panels; a level opened without the main scene's UIManager plays without them.
UIManager* shell() {
  UIManager* ui = UIManager::Instance();
  if (!ui) log::warn("no UIManager in the scene: the level plays without the shell panels");
  return ui;
}
}  // namespace

void begin(const LevelNames& names) {
  if (UIManager* ui = shell()) {
    setActive(ui->prePanel, false);
    setActive(ui->setPanel, true);
  }
  analytics().progressionStart(names.progression());
}

void writeTrackKey(Track track, int levelNumber) {
  if (track == Track::K9) {
    // A replayed track counts as unfinished again. With a nonzero flag left over, a stored level 6
    // would make the train-me button lead to level 1 instead of 6.
    if (levelNumber == 1) progress().setInt(keys::K9Complete, 0);
    progress().setInt(keys::K9, levelNumber);
  } else {
    if (levelNumber == 7) progress().setInt(keys::ServiceComplete, 0);
    progress().setInt(keys::Service, levelNumber);
  }
}

Vec3 inFrontOfCamera(float distance) {
  Camera* cam = Camera::main();
  if (!cam) return Vec3(0);
  return cam->transform().position() + cam->transform().forward() * distance;
}

void victoryBurst(float distance) {
  if (EffectManager* fx = EffectManager::Instance()) fx->ShowBlastEffect(inFrontOfCamera(distance));
}

void panelStep(const LevelNames& names, bool& startCount, float countTime, bool victory, GameObject* levelPanel) {
  // showResult() passes the controller's own startCount by reference, so later countPlayTime()
  // calls add nothing.
  startCount = false;
  analytics().designEvent(names.playtime(), countTime);
  if (victory) {
    analytics().progressionComplete(names.progression());
  } else {
    analytics().progressionFail(names.progression());
  }
  if (levelPanel) levelPanel->setActive(false);
  if (UIManager* ui = shell()) {
    setActive(victory ? ui->winnerPanel : ui->losePanel, true);
    setActive(ui->setPanel, false);
  }
}

}  // namespace lifecycle

void LevelController::beginLevel() {
  lifecycle::writeTrackKey(names_.track, names_.levelNumber());
  lifecycle::begin(names_);
  countTime = 0;
  startCount = false;
}

void LevelController::countPlayTime() {
  if (startCount) countTime += Runtime::current().time().deltaTime;
}

// The removers hold this object's address, so they have to run before it is gone.
void LevelController::onDestroy() {
  for (auto& remove : unlisten_) remove();
  unlisten_.clear();
}

bool LevelController::showResult(bool victory, GameObject* levelPanel) {
  // beginLevel() does not clear this flag, so one controller shows one result; a fresh attempt
  // needs a fresh controller.
  if (resultShown_) return false;
  resultShown_ = true;
  lifecycle::panelStep(names_, startCount, countTime, victory, levelPanel);
  return true;
}

}  // namespace dw
