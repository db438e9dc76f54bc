#pragma once
// What the level code asks of the running frame: its time, the tweens, the input and the pointer ray.
#include "engine/physics/raycast_hit.h"

namespace dw {

class Input;
class Tweens;

/// Seconds of game time this frame took.
float frameTime();
/// The tween subsystem of the running game.
Tweens& tweens();
/// The input of the running game.
const Input& input();
/// The ray from the main camera through the pointer's screen position, pressed or not, without a
/// distance limit: what the pointer is over this frame (an empty hit when nothing is, or without physics).
RaycastHit pointerHit();

}  // namespace dw
