#pragma once
// Registers the input controls: swipe controller, joystick and mover, drag controls.
namespace dw {
class TypeRegistry;
void registerInputTypes(TypeRegistry& registry);
}  // namespace dw
