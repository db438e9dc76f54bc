/*
 * Bounds-checked access to a weight list that grows on writes, not on reads.
 */
#include "engine/anim/blend_shapes.h"

namespace dw {

float BlendShapes::weight(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < weights.size() ? weights[static_cast<std::size_t>(index)] : 0.0f;
}

void BlendShapes::setWeight(int index, float weight) {
  if (index < 0) return;
  // Setting index 3 on an empty list makes four entries, the first three 0.
  if (static_cast<std::size_t>(index) >= weights.size()) weights.resize(static_cast<std::size_t>(index) + 1, 0.0f);
  weights[static_cast<std::size_t>(index)] = weight;
}

}  // namespace dw
