#pragma once
// SceneRenderers: what a scene has to draw — renderers, cameras, lights, outlines and particle
// systems — kept as lists the components join on enable and leave on disable or destruction, so a
// frame walks only what draws.
#include <algorithm>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace dw {

class Scene;
class Renderer;
class Camera;
class Light;
class Outline;
class ParticleSystem;

/// Components of one kind that are enabled on active objects, in the order they joined the scene.
template <typename T>
class EnabledList {
 public:
  void add(T* component) {
    if (!items_.empty() && items_.back()->sceneOrder() > component->sceneOrder()) sorted_ = false;
    items_.push_back(component);
  }
  void remove(T* component) { items_.erase(std::remove(items_.begin(), items_.end(), component), items_.end()); }
  /// The members, in scene order.
  const std::vector<T*>& items() {
    if (!sorted_) {
      std::sort(items_.begin(), items_.end(), [](const T* a, const T* b) { return a->sceneOrder() < b->sceneOrder(); });
      sorted_ = true;
    }
    return items_;
  }
  /// Calls `fn` on each member that is alive, enabled and on an active object, in scene order.
  template <typename Fn>
  void forEachLive(Fn&& fn) {
    for (T* c : items()) {
      if (c->isAlive() && c->enabled() && c->gameObject().activeInHierarchy()) fn(*c);
    }
  }

 private:
  std::vector<T*> items_;
  bool sorted_ = true;
};

struct SceneRenderers {
  EnabledList<Renderer> renderers;
  EnabledList<Camera> cameras;
  EnabledList<Light> lights;
  EnabledList<Outline> outlines;
  EnabledList<ParticleSystem> emitters;

  static SceneRenderers& of(Scene& scene);
};

}  // namespace dw
