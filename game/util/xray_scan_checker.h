#pragma once
// XRayScanChecker: sweeps a box away from the camera every frame; a collider that stays in the sweep
// for one second is scanned: it is disabled and the completion events fire.
#include <cstdint>

#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/scene/reflect.h"
#include "engine/physics/collider.h"
#include "engine/scene/component.h"
#include "engine/ui/image.h"

namespace dw {


class XRayScanChecker : public Component {
 public:
  /// The completion event that passes the scanned collider to its listeners. Templates bind
  /// methods to it like any event (they read the collider from scannedCollider()).
  class ScanCompleteEvent : public EventBindings {
   public:
    /// Listeners, called in the order added, after the template bindings.
    Action<Collider*> listeners;
    /// Calls every binding, then every listener with the collider.
    void Invoke(Collider* collider) {
      invoke();
      listeners.invoke(collider);
    }
  };

  /// Shows the progress as its fill amount (designer-set).
  Ref<Image> progressImg;
  /// The point the sweep starts from (designer-set).
  Ref<GameObject> boxCastCenter;
  /// Half the edge of the swept cube (designer-set).
  float boxCastHalfWidth = 0;
  /// Length of the sweep.
  float castDis = 100;
  /// Layers the sweep considers (designer-set; -1 is every layer).
  int castLayerMask = -1;
  /// Fired second, with the scanned collider.
  ScanCompleteEvent onScanCompleteWithCollider;
  /// Fired first (template bindings).
  EventBindings onScanComplete;

  /// Adds seconds of scanning (or resets with -1); completes the scan at 1.
  void AddProgress(float value);
  /// Scan progress 0..1 and the collider being tracked (for levels and tests).
  float progress() const { return _progress; }
  Collider* trackedCollider() const { return _hitCollider.get(); }
  /// The collider of the last completed scan (for methods bound to onScanCompleteWithCollider).
  Collider* scannedCollider() const { return _scanned.get(); }

  void awake() override;
  void update() override;

 private:
  Ref<Collider> _hitCollider;
  Ref<Collider> _scanned;
  Ref<GameObject> _cameraTrans;
  float _progress = 0;
};

}  // namespace dw
