/*
 * Connects the man, the goal and the start button to the level's own methods and decides how the
 * attempt ends. start() subscribes to their actions and keeps the controls off until the start tap
 * arrives. A win can be reported by the man or by the goal, a loss by the man, and decideOutcome()
 * lets only the first report through. Each ending then schedules its panel step by name after a
 * delay.
 */
#include "game/levels/service/level1/level7.h"

#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "game/core/level_manager.h"
#include "game/core/panels.h"
#include "game/core/progress.h"
#include "game/core/ui_manager.h"
#include "game/input/joy_stick_panel.h"
#include "game/input/player_move_behaviour.h"
#include "game/levels/service/level1/blind_person_c.h"
#include "game/levels/service/level1/camera_controller.h"
#include "game/levels/service/level1/level_seven_ui.h"
#include "game/levels/service/level1/trigger_victory.h"

namespace dw {

namespace {
CameraController* mainCameraFollow() {
  Camera* cam = Camera::main();
  return cam ? cam->getComponent<CameraController>() : nullptr;
}
}  // namespace

void Level7::start() {
  listen(personC, &BlindPersonC::loseAction, &Level7::GameLoseMethod);
  listen(personC, &BlindPersonC::victoryAction, &Level7::GameVictoryMethod);
  listen(levelUI, &LevelSevenUI::GameStartAction, &Level7::GameStartMethod);
  listen(triggerVictory, &TriggerVictory::GameVictoryAction, &Level7::GameVictoryMethod);

  // Emptied first so that joysticks already in the list are not kept twice. It must be filled
  // before GameStartPrepare(false), which hides the joysticks by walking this list.
  allJoyStick.clear();
  for (JoyStickPanel* joystick : gameObject().getComponentsInChildren<JoyStickPanel>()) {
    allJoyStick.emplace_back(joystick);
  }
  GameStartPrepare(false);

  // The number is stored before it is read back, so CurrentLevelNum refers to this level.
  progress().setInt(keys::LevelNum, names().levelNumber());
  LevelManager::Instance()->CurrentLevelNum = progress().getInt(keys::LevelNum);
  beginLevel();
}

void Level7::update() { countPlayTime(); }

void Level7::GameStartPrepare(bool active) {
  for (const auto& joystick : allJoyStick) {
    if (JoyStickPanel* j = joystick.get()) j->gameObject().setActive(active);
  }
  if (GameObject* dog = dogPlayer.get()) {
    if (auto* mover = dog->getComponent<PlayerMoveBehaviour>()) mover->setEnabled(active);
    if (auto* animator = dog->getComponent<Animator>()) animator->setFloat("Blend", 0.0f);
  }
}

void Level7::GameStartMethod() {
  GameStartPrepare(true);
  startCount = true;
}

void Level7::GameVictoryMethod() {
  // The man can report twice (the door, then the goal) or after a trip: the first outcome stands.
  if (!decideOutcome()) return;
  for (JoyStickPanel* joystick : gameObject().getComponentsInChildren<JoyStickPanel>()) {
    joystick->gameObject().setActive(false);
  }
  // Also covers a win reported by the man himself: the flag makes TriggerVictory::update() drive
  // the walking animations.
  if (TriggerVictory* goal = triggerVictory.get()) goal->isVictory = true;
  lifecycle::victoryBurst(kBurstDistance);
  invoke("GameVictoryPanelAppear", kVictoryPanelDelay);
  // Stops him from following his target any further.
  if (BlindPersonC* man = personC.get()) man->isVictory = true;
}

void Level7::GameLoseMethod() {
  if (!decideOutcome()) return;
  if (CameraController* follow = mainCameraFollow()) {
    // With no man the follower is given null, and CameraController then keeps the camera where it
    // is.
    GameObject* man = personC ? &personC->gameObject() : nullptr;
    follow->player.reset(man);
  }
  invoke("GameLosePanelPop", kLosePanelDelay);
  GameStartPrepare(false);
}

void Level7::GameVictoryPanelAppear() {
  // A false result ends the step before the winner panel's VictoryPanel is enabled.
  if (!showResult(true, levelUI->panel.get())) return;
  if (GameObject* winner = UIManager::Instance()->winnerPanel.get()) {
    if (auto* panel = winner->getComponent<VictoryPanel>()) panel->setEnabled(true);
  }
}

void Level7::GameLosePanelPop() {
  showResult(false, levelUI->panel.get());
}

}  // namespace dw
