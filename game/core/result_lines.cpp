/*
 * Remembers the last button clicked inside this level and picks the losing line from it.
 */
#include "game/core/result_lines.h"

#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"

namespace dw {

// The signal is shared by all buttons, so the handler has to come off again in onDestroy().
void ResultLines::start() { Button::anyClicked.add(this, &ResultLines::clicked); }

void ResultLines::onDestroy() { Button::anyClicked.remove(this, &ResultLines::clicked); }

void ResultLines::clicked(Button& button) {
  // Only the level's own buttons: Home and Sound are no choice of play.
  for (const GameObject* o = &button.gameObject(); o; o = o->parent()) {
    if (o == &gameObject()) {
      lastButton_ = button.gameObject().name();
      return;
    }
  }
}

std::string ResultLines::loseText() const {
  // The first match wins: after a click on "Left", the entry "Left=line_a" gives "line_a"; without
  // a match loseLine is used.
  for (const std::string& entry : loseAfterButton) {
    const auto eq = entry.find('=');
    if (eq != std::string::npos && !lastButton_.empty() && entry.compare(0, eq, lastButton_) == 0 &&
        eq == lastButton_.size()) {
      return entry.substr(eq + 1);
    }
  }
  return loseLine;
}

ResultLines* ResultLines::current() {
  if (!Runtime::hasCurrent()) return nullptr;
  return Runtime::current().scene().findObjectOfType<ResultLines>();
}

}  // namespace dw
