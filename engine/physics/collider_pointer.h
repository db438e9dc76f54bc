#pragma once
// ColliderPointer: pointer-down, drag and up on the 3D object whose collider is under the primary pointer.
#include <functional>

#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"

namespace dw {

/// Each frame (Phase::Input, after Input): on a press over a collider (a ray from the main camera, not
/// over UI) that object's components get onPointerDownObject; while held, onPointerDragObject every
/// later frame; on release, onPointerUpObject.
class ColliderPointer : public Subsystem {
 public:
  /// Tells whether the pointer is over UI (presses there do not reach 3D objects); unset: never.
  std::function<bool()> pointerOverUi;
  /// Observers of presses on 3D objects (after the object's own components heard it).
  Action<GameObject&> objectPressed;

  void run(Runtime& runtime) override;
  /// The object pressed and not yet released, or nullptr.
  GameObject* pressedObject() const { return pressed_.get(); }

 private:
  Ref<GameObject> pressed_;
};

}  // namespace dw
