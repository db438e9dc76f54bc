#pragma once
// LevelUI: the on-screen part every level has. One panel holds all of the level's controls; the
// tap-to-start button hides itself and fires GameStartAction when clicked. Each level's UI type
// derives from it and adds the controls only that level has.
#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace dw {

class LevelUI : public Component {
 public:
  /// Holds all of the level's on-screen controls; the panel step hides it.
  Ref<GameObject> panel;
  /// Hidden and reported through GameStartAction when clicked.
  Ref<Button> tapToStartBtn;
  /// Fired when the player taps to start.
  Action<> GameStartAction;

  /// Adds the click listener of the tap-to-start button.
  void start() override;
  /// Click handler of the tap-to-start button.
  void StartClick();

 protected:
  /// Runs after the start button is hidden and before GameStartAction fires.
  virtual void onTapToStart() {}
};

}  // namespace dw
