#include "game/props/male_move.h"

#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"

namespace dw {

void MaleMove::update() {
  // The world forward taken as a direction in the object's own axes: a turned object turns it twice.
  transform().translate(transform().forward() * Runtime::current().time().deltaTime, Space::Self);
}

}  // namespace dw
