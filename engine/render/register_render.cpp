/*
 * Describes the render components to the type registry, pairing each public name with a member
 * pointer. Every component is added under its type name and its fields are chained onto the
 * builder that add() returns. The two mesh renderers share a helper for the fields they inherit
 * from Renderer, so these are listed once.
 */
#include "engine/render/register_render.h"

#include "engine/scene/reflect.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/outline.h"
#include "engine/render/particle_system.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace dw {

namespace {
// The shared renderer fields, as members of the derived type (the registry takes T's member pointers).
template <typename T>
void rendererFields(TypeBuilder<T>& b) {
  // `&Renderer::color` has the base class in its type even when reached through T, hence the
  // casts. They compile only while T derives from Renderer, unambiguously and accessibly. A field
  // added here appears on both mesh renderers.
  b.field("materialName", static_cast<std::string T::*>(&Renderer::materialName))
      .enumField("shading", static_cast<Shading T::*>(&Renderer::shading), {"Lit", "Unlit", "Transparent", "Additive"})
      .field("color", static_cast<Color T::*>(&Renderer::color))
      .field("renderQueue", static_cast<int T::*>(&Renderer::renderQueue))
      .field("castShadows", static_cast<bool T::*>(&Renderer::castShadows))
      .field("receiveShadows", static_cast<bool T::*>(&Renderer::receiveShadows));
}
}  // namespace

void registerRenderTypes(TypeRegistry& registry) {
  registry.add<Camera>("Camera")
      .field("fieldOfView", &Camera::fieldOfView)
      .field("framingAspect", &Camera::framingAspect)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("orthographic", &Camera::orthographic)
      .field("orthographicSize", &Camera::orthographicSize)
      .field("depth", &Camera::depth)
      .field("background", &Camera::background)
      .field("clearColor", &Camera::clearColor);

  registry.add<MeshFilter>("MeshFilter")
      .enumField("shape", &MeshFilter::shape, {"None", "Cube", "Sphere", "Capsule", "Cylinder", "Cone", "Plane", "Quad"})
      .field("materialIndex", &MeshFilter::materialIndex);

  // The builder is kept in a named variable so that it can be passed to rendererFields(), which
  // takes a non-const reference.
  auto mesh = registry.add<MeshRenderer>("MeshRenderer");
  rendererFields(mesh);

  auto skinned = registry.add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  rendererFields(skinned);
  // These fields exist only on the skinned type, so they are added to the same builder after the
  // shared ones.
  skinned.field("rootBone", &SkinnedMeshRenderer::rootBone)
      .field("partColors", &SkinnedMeshRenderer::partColors)
      .field("blendShapeWeights", &SkinnedMeshRenderer::blendShapeWeights);

  registry.add<Light>("Light")
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("skyAmbient", &Light::skyAmbient)
      .field("groundAmbient", &Light::groundAmbient)
      .field("shadows", &Light::shadows)
      .field("shadowStrength", &Light::shadowStrength);

  registry.add<Outline>("Outline").field("color", &Outline::color).field("width", &Outline::width);

  // Enum names are given without values, so their position is the only link to the enumerators:
  // the lists for preset, shape and look follow the declaration order in the header, and a new
  // enumerator needs its name at the matching place. Playback state such as the cycle time is left
  // out; Play, Stop and Clear are the registered ways to act on it. With a preset other than
  // Custom, awake() overwrites many of the fields listed here.
  registry.add<ParticleSystem>("ParticleSystem")
      .enumField("preset", &ParticleSystem::preset, {"Custom", "Confetti", "Stars", "Smoke", "Sparks", "BarkRings"})
      .enumField("shape", &ParticleSystem::shape, {"Point", "Sphere", "Cone"})
      .field("radius", &ParticleSystem::radius)
      .field("coneAngle", &ParticleSystem::coneAngle)
      .field("rate", &ParticleSystem::rate)
      .field("burst", &ParticleSystem::burst)
      .field("duration", &ParticleSystem::duration)
      .field("looping", &ParticleSystem::looping)
      .field("playOnAwake", &ParticleSystem::playOnAwake)
      .field("lifetime", &ParticleSystem::lifetime)
      .field("startSpeed", &ParticleSystem::startSpeed)
      .field("startSize", &ParticleSystem::startSize)
      .field("startRotation", &ParticleSystem::startRotation)
      .field("spin", &ParticleSystem::spin)
      .field("startColor", &ParticleSystem::startColor)
      .field("endColor", &ParticleSystem::endColor)
      .field("palette", &ParticleSystem::palette)
      .field("endSize", &ParticleSystem::endSize)
      .field("gravity", &ParticleSystem::gravity)
      .field("drag", &ParticleSystem::drag)
      .field("worldSpace", &ParticleSystem::worldSpace)
      .field("additive", &ParticleSystem::additive)
      .enumField("look", &ParticleSystem::look, {"SoftCircle", "Square", "Star", "Ring"})
      .field("maxParticles", &ParticleSystem::maxParticles)
      .method("Play", &ParticleSystem::play)
      .method("Stop", &ParticleSystem::stop)
      .method("Clear", &ParticleSystem::clear);
}

}  // namespace dw
