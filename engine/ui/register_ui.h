#pragma once
// Registration of the UI component types.

namespace dw {

class TypeRegistry;

/// Registers Canvas, CanvasScaler, RectTransform, Image, Text, Button and PointerEvents.
void registerUiTypes(TypeRegistry& registry);

}  // namespace dw
