/*
 * Resolves a material's settings: a non-negative queue overrides the shading's default, and
 * reading an unset float returns the fallback without storing it.
 */
#include "engine/render/material.h"

namespace dw {

int Material::renderQueue() const {
  if (renderQueue_ >= 0) return renderQueue_;
  return shading == Shading::Transparent || shading == Shading::Additive ? kQueueTransparent : kQueueOpaque;
}

float Material::getFloat(const std::string& property, float fallback) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? fallback : it->second;
}

}  // namespace dw
