#pragma once
// PreLevel: the dog choice. Shows both dogs, then the chosen one, and drives the home panel's pages.
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace dw {

class OriginalPanel;

class PreLevel : public Component {
 public:
  /// Both dogs side by side (no track chosen yet).
  Ref<GameObject> sc1;
  /// The service dog.
  Ref<GameObject> sc2;
  /// The police dog.
  Ref<GameObject> sc3;

  void start() override;
  void onDestroy() override;
  void KNineDogStartMethod();
  void ServiceDogStartMethod();

 private:
  void chosen(GameObject* view, int dogSelect);
  Ref<OriginalPanel> originalPanel;
};

}  // namespace dw
