#pragma once
// Placement of a scene object: local position, rotation and scale relative to its parent.
#include <cstdint>
#include <optional>

#include "engine/core/math.h"

namespace dw {

class GameObject;
class Transform;

/// Told when a watched transform's world placement may have changed: its own placement, an
/// ancestor's, or its parent. Lets a cache of world placements visit only what moved.
class TransformWatch {
 public:
  /// Called at once, inside the change: keep it short (note the change, work later).
  virtual void placementChanged() = 0;

 protected:
  TransformWatch() = default;
  TransformWatch(const TransformWatch&) = delete;
  TransformWatch& operator=(const TransformWatch&) = delete;
  ~TransformWatch() = default;

 private:
  friend class Transform;
  Transform* watched_ = nullptr;
  TransformWatch* next_ = nullptr;
};

/// Whether Translate and Rotate work in the object's own axes or in world axes.
enum class Space { Self, World };

/// Each GameObject owns exactly one Transform. The hierarchy (parent, children) lives on GameObject;
/// Transform gives the placement in local and world terms.
class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  /// The object this transform places.
  GameObject* gameObject() const { return owner_; }
  /// The parent's transform, or nullptr at the root.
  Transform* parent() const;

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    changed();
  }
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q);
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    changed();
  }
  /// Local Euler angles in [0, 360); exactly the angles last written, until the rotation changes otherwise.
  Vec3 localEulerAngles() const;
  /// True while localEulerAngles() gives back angles as written rather than read from the rotation.
  bool hasEulerHint() const { return eulerHint_.has_value(); }
  void setLocalEulerAngles(Vec3 degrees);

  Vec3 position() const;
  void setPosition(Vec3 p);
  Quat rotation() const;
  void setRotation(Quat q);
  /// World Euler angles in [0, 360).
  Vec3 eulerAngles() const;
  void setEulerAngles(Vec3 degrees);
  /// World scale along each axis (ignores shear).
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * math::kForward; }
  Vec3 right() const { return rotation() * math::kRight; }
  Vec3 up() const { return rotation() * math::kUp; }
  /// Turns the object so that its forward points along `direction`.
  void setForward(Vec3 direction);

  /// Moves by `delta` measured in the object's axes (Self) or world axes (World).
  void translate(Vec3 delta, Space space = Space::Self);
  /// Turns by Euler angles about the object's axes (Self) or world axes (World).
  void rotate(Vec3 eulerDegrees, Space space = Space::Self);
  /// Turns by `degrees` about `axis`.
  void rotate(Vec3 axis, float degrees, Space space = Space::Self);
  /// Turns so that forward points at `target` (world).
  void lookAt(Vec3 target, Vec3 worldUp = math::kUp);

  /// Local-to-world matrix.
  Mat4 localToWorld() const;
  Mat4 worldToLocal() const;
  /// World point of a local point / local point of a world point.
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  /// World direction of a local direction (rotation only) and back.
  Vec3 transformDirection(Vec3 local) const;
  Vec3 inverseTransformDirection(Vec3 world) const;
  /// Local matrix (translation, rotation, scale).
  Mat4 localMatrix() const { return math::trs(localPosition_ + layoutOffset_, localRotation_, localScale_); }

  /// Extra translation in the parent's space, set by a layout (UI anchors): the object sits at
  /// localPosition + layoutOffset. Zero for ordinary objects, so localPosition keeps its meaning.
  Vec3 layoutOffset() const { return layoutOffset_; }
  void setLayoutOffset(Vec3 offset) {
    if (offset == layoutOffset_) return;
    layoutOffset_ = offset;
    changed();
  }
  /// Changes whenever the local position, rotation, scale or layout offset takes another value, so
  /// a cache of what was worked out from them can tell that it still holds.
  std::uint64_t revision() const { return revision_; }

  /// Starts / stops telling `watch` of placement changes (a watch follows one transform at a time).
  void watch(TransformWatch& watch);
  void unwatch(TransformWatch& watch);
  /// Tells the watches here and below that the world placement may have changed (a new parent).
  void placementMoved();

 private:
  friend class GameObject;  // carries the watched mark to a new parent
  void changed() {
    ++revision_;
    if (watchedHereOrBelow_) placementMoved();
  }

  GameObject* owner_;
  Vec3 localPosition_{0};
  Quat localRotation_ = math::identity();
  Vec3 localScale_{1};
  Vec3 layoutOffset_{0};
  // The Euler angles last written; reads give them back exactly.
  std::optional<Vec3> eulerHint_;
  std::uint64_t revision_ = 0;
  TransformWatch* watches_ = nullptr;
  // Set on a watched transform and its ancestors; cleared lazily once nothing below is watched.
  bool watchedHereOrBelow_ = false;
};

}  // namespace dw
