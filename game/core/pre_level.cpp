/*
 * Shows the dog choice and reacts to it. start() resets the views and panels and listens to the
 * home panel's two camera actions; a click on either dog ends in chosen(), which swaps page and
 * view and stores the dog for TrainMeClick() to read.
 */
#include "game/core/pre_level.h"

#include "engine/scene/game_object.h"
#include "game/core/panels.h"
#include "game/core/progress.h"
#include "game/core/ui_manager.h"

namespace dw {

void PreLevel::start() {
  UIManager* ui = UIManager::Instance();
  originalPanel.reset(ui->prePanel->getComponent<OriginalPanel>());
  if (sc1) sc1->setActive(true);
  if (sc2) sc2->setActive(false);
  if (sc3) sc3->setActive(false);
  ui->prePanel->setActive(true);
  if (OriginalPanel* panel = originalPanel.get()) {
    if (panel->first) panel->first->setActive(true);
    if (panel->second) panel->second->setActive(false);
    panel->CameraChangeKNineAction.add(this, &PreLevel::KNineDogStartMethod);
    panel->CameraChangeServiceAction.add(this, &PreLevel::ServiceDogStartMethod);
  }
  if (ui->setPanel) ui->setPanel->setActive(false);
}

// The panel is the shell's and can outlive this component, so the handlers must not stay in its
// slots.
void PreLevel::onDestroy() {
  if (OriginalPanel* panel = originalPanel.get()) {
    panel->CameraChangeKNineAction.remove(this, &PreLevel::KNineDogStartMethod);
    panel->CameraChangeServiceAction.remove(this, &PreLevel::ServiceDogStartMethod);
  }
}

void PreLevel::chosen(GameObject* view, int dogSelect) {
  if (OriginalPanel* panel = originalPanel.get()) {
    if (panel->first) panel->first->setActive(false);
    if (panel->second) panel->second->setActive(true);
  }
  if (sc1) sc1->setActive(false);
  if (view) view->setActive(true);
  progress().setInt(keys::DogSelect, dogSelect);
  if (GameObject* set = UIManager::Instance()->setPanel.get()) set->setActive(true);
}

// 1 stands for the police dog, shown by sc3; 2 stands for the service dog, shown by sc2.
void PreLevel::KNineDogStartMethod() { chosen(sc3.get(), 1); }
void PreLevel::ServiceDogStartMethod() { chosen(sc2.get(), 2); }

}  // namespace dw
