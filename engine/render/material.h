#pragma once
// Material: how a surface is shaded — shader, colour, named float properties and render queue.
// Materials are shared between renderers; a renderer's own instance is a copy made on demand.
#include <map>
#include <memory>
#include <string>

#include "engine/core/math.h"

namespace dw {

/// The shaders a material can use.
enum class Shading {
  Lit,          // soft directional light, hemispheric ambient, shadows, rim and fog
  Unlit,        // flat colour
  Transparent,  // lit, blended by alpha
  Additive,     // unlit, added to what is behind (glows, sparks)
};

/// Render queues: opaque below 2500, transparent from 2500; higher values draw later.
inline constexpr int kQueueOpaque = 2000;
inline constexpr int kQueueTransparent = 3000;
inline constexpr int kQueueFirstTransparent = 2500;

class Material {
 public:
  Material() = default;
  Material(Shading shading, Color color) : shading(shading), color(color) {}

  std::string name;
  Shading shading = Shading::Lit;
  /// Main colour (alpha blends for Transparent and Additive).
  Color color{1, 1, 1, 1};

  /// Render queue; -1 picks the shader's default (2000 opaque, 3000 blended).
  void setRenderQueue(int queue) { renderQueue_ = queue; }
  int renderQueue() const;
  /// Drawn in the transparent pass (queue 2500 and above), back to front.
  bool isTransparent() const { return renderQueue() >= kQueueFirstTransparent; }

  /// A named float property ("rim", "shininess", ...); `fallback` when unset.
  float getFloat(const std::string& property, float fallback = 0.0f) const;
  void setFloat(const std::string& property, float value) { floats_[property] = value; }
  bool hasFloat(const std::string& property) const { return floats_.count(property) > 0; }

  /// A copy with the same settings (a renderer's own instance).
  std::shared_ptr<Material> clone() const { return std::make_shared<Material>(*this); }

 private:
  int renderQueue_ = -1;
  std::map<std::string, float, std::less<>> floats_;
};

}  // namespace dw
