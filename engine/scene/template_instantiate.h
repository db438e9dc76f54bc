#pragma once
// Instantiation: builds a live object tree from a cached template (or copies a live tree) and adds it
// to the scene in one go, so creation runs for every active object before any of them starts.
#include "engine/core/math.h"
#include "engine/scene/template.h"

namespace dw {

class GameObject;
class Scene;

/// A copy of the template under `parent` (nullptr: the scene root), keeping the template's local
/// placement; the copy's root is named after the template's root with "(Clone)" appended.
GameObject* instantiate(const Template& tpl, Scene& scene, GameObject* parent = nullptr);
/// A copy of the template at the scene root at this world position and rotation (its scale kept).
GameObject* instantiate(const Template& tpl, Scene& scene, Vec3 position, Quat rotation);
/// A copy of a live object tree (registered components and their reflected fields) under `parent`
/// with the original's local placement. References into the copied tree point at the copies, others
/// stay. Components of unregistered types are not copied.
GameObject* instantiate(const GameObject& original, Scene& scene, GameObject* parent = nullptr);

}  // namespace dw
