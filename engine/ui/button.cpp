/*
 * Runs a click in order, reaching the shared observer only if the button survives its listeners.
 */
#include "engine/ui/button.h"

namespace dw {

void Button::click() {
  onClick.invoke();
  clicked.invoke();
  if (!isDestroyed()) anyClicked.invoke(*this);
}

}  // namespace dw
