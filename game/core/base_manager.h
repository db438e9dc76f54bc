#pragma once
// BaseManager<T>: one globally reachable instance per manager type. The first instance created wins;
// a later one removes its whole object when it is created.
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace dw {

template <typename T>
class BaseManager : public Component {
 public:
  /// The registered instance, or nullptr before registration or after it was destroyed.
  static T* Instance() { return instance().get(); }

  void awake() override {
    // An instance already marked for destruction counts as gone, so a replacement can register.
    if (instance().alive()) {
      scene().destroy(&gameObject());
      return;
    }
    instance().reset(static_cast<T*>(this));
  }

 private:
  static Ref<T>& instance() {
    static Ref<T> registered;
    return registered;
  }
};

}  // namespace dw
