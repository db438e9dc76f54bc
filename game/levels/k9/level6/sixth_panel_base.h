#pragma once
// SixthPanelBase: on the level's panel; the start tap hides the start button and shows the bite button.
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace dw {

class SixthPanelBase : public Component {
 public:
  Ref<GameObject> sixPanel;
  Ref<GameObject> victoryPanel;
  Ref<GameObject> losePanel;
  Ref<Button> tapToStartBtn;
  Ref<Button> bitedBtn;
  Ref<Image> bgWhite;

  void start() override;
  /// The start button's click.
  void StartClick();
};

}  // namespace dw
