#pragma once
// MuteButton: the speaker button of the shell. A click switches sound off or on; its label shows
// which ("Sound" with the sound on, "Muted" with it off, in the language in use).
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace dw {

class Text;

class MuteButton : public Component {
 public:
  /// The label that shows the state.
  Ref<Text> label;

  void start() override;
  void onDestroy() override;
  /// Switches sound off or on (bound to the button's click).
  void Toggle();

 private:
  void refresh();
};

}  // namespace dw
