/*
 * Turns the object by a fixed angle each frame, whatever the frame time.
 */
#include "game/props/obstacle_rotate.h"

#include "engine/scene/game_object.h"

namespace dw {

void ObstacleRotate::update() { transform().rotate(transform().right(), kDegreesPerFrame, Space::Self); }

}  // namespace dw
