/*
 * Answers questions about place and name through the owning object, tells the scene when the
 * enabled flag or the callback mask changes, and hands delayed calls to the runtime's scheduler.
 */
#include "engine/scene/component.h"

#include "engine/scene/reflect.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"

namespace dw {

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
const std::string& Component::name() const { return owner_->name(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Until the owner is in the scene only the flag changes; GameObject::addComponent reads it later
  // to decide whether onEnable runs.
  if (owner_ && owner_->inScene_) owner_->scene().componentEnabledChanged(*this, enabled);
}

void Component::setType(const TypeInfo* type) {
  type_ = type;
  // An unregistered type gets the full mask. The scene hears of a changed mask only once the
  // component has joined it, which a non-zero sceneOrder_ shows.
  const unsigned callbacks = type ? type->callbacks : kCallsAll;
  if (callbacks != callbacks_ && sceneOrder_ != 0 && owner_) owner_->scene().componentTypeChanged();
  callbacks_ = callbacks;
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

std::string_view Component::typeName() const { return type_ ? std::string_view(type_->name) : std::string_view(); }

void Component::invoke(std::string_view method, float delay) {
  // The negative period stands for a single run.
  Runtime::current().scheduler().schedule(*this, method, delay, -1.0f);
}

void Component::invokeRepeating(std::string_view method, float delay, float period) {
  Runtime::current().scheduler().schedule(*this, method, delay, period);
}

void Component::cancelInvoke(std::string_view method) { Runtime::current().scheduler().cancel(*this, method); }

bool Component::isInvoking(std::string_view method) const {
  return Runtime::current().scheduler().isPending(*this, method);
}

}  // namespace dw
