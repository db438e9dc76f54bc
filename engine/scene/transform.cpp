/*
 * Computes world placement on demand by walking the parent chain, so no world value is cached here
 * and each world read costs time in proportion to depth. World setters convert their input into
 * the parent's space and end in the local setters, which skip equal values and otherwise call
 * changed(). That call raises the revision and, where the watched mark is set, sends
 * placementMoved() down the subtree to the linked watches.
 */
#include "engine/scene/transform.h"

#include "engine/scene/game_object.h"

namespace dw {

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

void Transform::setLocalRotation(Quat q) {
  const Quat normalized = glm::normalize(q);
  // Dropped even when the rotation turns out equal, so later Euler reads come from the quaternion
  // and not from angles written earlier.
  eulerHint_.reset();
  if (normalized == localRotation_) return;
  localRotation_ = normalized;
  changed();
}

void Transform::watch(TransformWatch& w) {
  if (w.watched_ == this) return;
  if (w.watched_) w.watched_->unwatch(w);
  w.watched_ = this;
  w.next_ = watches_;
  watches_ = &w;
  // A marked transform has marked ancestors, so the climb can stop at the first mark it meets.
  for (Transform* t = this; t && !t->watchedHereOrBelow_; t = t->parent()) t->watchedHereOrBelow_ = true;
}

void Transform::unwatch(TransformWatch& w) {
  if (w.watched_ != this) return;
  // Walking the links themselves lets the head and a middle entry be removed alike. The marks stay
  // set until placementMoved() next passes.
  for (TransformWatch** at = &watches_; *at; at = &(*at)->next_) {
    if (*at == &w) {
      *at = w.next_;
      break;
    }
  }
  w.watched_ = nullptr;
  w.next_ = nullptr;
}

void Transform::placementMoved() {
  if (!watchedHereOrBelow_) return;
  bool watched = watches_ != nullptr;
  // next_ is read after the callback, so a watch must stay linked while it is being told.
  for (TransformWatch* w = watches_; w; w = w->next_) w->placementChanged();
  for (const auto& child : owner_->children()) {
    Transform& t = child->transform();
    t.placementMoved();
    watched = watched || t.watchedHereOrBelow_;
  }
  watchedHereOrBelow_ = watched;
}

Vec3 Transform::localEulerAngles() const {
  if (eulerHint_) return *eulerHint_;
  return math::toEuler(localRotation_);
}

void Transform::setLocalEulerAngles(Vec3 d) {
  const Quat q = math::fromEuler(d);
  // Stored before the equality check, since different angles can give the same rotation; writing
  // 370 reads back as 10.
  eulerHint_ = Vec3(math::wrap360(d.x), math::wrap360(d.y), math::wrap360(d.z));
  if (q == localRotation_) return;
  localRotation_ = q;
  changed();
}

Mat4 Transform::localToWorld() const {
  Mat4 m = localMatrix();
  for (Transform* p = parent(); p; p = p->parent()) m = p->localMatrix() * m;
  return m;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const {
  Transform* p = parent();
  const Vec3 placed = localPosition_ + layoutOffset_;
  return p ? p->transformPoint(placed) : placed;
}

void Transform::setPosition(Vec3 world) {
  Transform* p = parent();
  // Undoes position(): at a root with layout offset 5, setting x to 12 stores 7.
  setLocalPosition((p ? p->inverseTransformPoint(world) : world) - layoutOffset_);
}

Quat Transform::rotation() const {
  Quat q = localRotation_;
  for (Transform* p = parent(); p; p = p->parent()) q = p->localRotation_ * q;
  return q;
}

void Transform::setRotation(Quat q) {
  Transform* p = parent();
  setLocalRotation(p ? glm::inverse(p->rotation()) * q : q);
}

Vec3 Transform::eulerAngles() const {
  if (!parent()) return localEulerAngles();
  return math::toEuler(rotation());
}

void Transform::setEulerAngles(Vec3 d) {
  if (!parent()) {
    setLocalEulerAngles(d);
    return;
  }
  setRotation(math::fromEuler(d));
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (Transform* p = parent(); p; p = p->parent()) s *= p->localScale_;
  return s;
}

void Transform::setForward(Vec3 direction) { setRotation(math::lookRotation(direction)); }

void Transform::translate(Vec3 delta, Space space) {
  // Only rotation is applied, so the object's scale does not stretch the distance moved.
  if (space == Space::Self) delta = rotation() * delta;
  setPosition(position() + delta);
}

void Transform::rotate(Vec3 e, Space space) {
  const Quat q = math::fromEuler(e);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; on the left, as below, about
    // world axes.
    setLocalRotation(localRotation_ * q);
  } else {
    setRotation(q * rotation());
  }
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
  const Quat q = math::angleAxis(degrees, axis);
  if (space == Space::Self) {
    setLocalRotation(localRotation_ * q);
  } else {
    setRotation(q * rotation());
  }
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
  const Vec3 d = target - position();
  // A target at nearly the same point gives no usable direction, so the rotation is kept.
  if (glm::length(d) < 1e-6f) return;
  setRotation(math::lookRotation(d, worldUp));
}

Vec3 Transform::transformPoint(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 1.0f)); }
Vec3 Transform::inverseTransformPoint(Vec3 world) const { return Vec3(worldToLocal() * Vec4(world, 1.0f)); }
Vec3 Transform::transformDirection(Vec3 local) const { return rotation() * local; }
Vec3 Transform::inverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }

}  // namespace dw
