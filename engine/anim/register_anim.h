#pragma once
// Registration of the animation component types.

namespace dw {

class TypeRegistry;

/// Registers "Animator" and "BlendShapes".
void registerAnimTypes(TypeRegistry& registry);

}  // namespace dw
