#include "engine/tween/tweens.h"

#include <algorithm>
#include <cassert>

namespace dw {
namespace {

// Frame times add up in single precision; a tween whose time is this close to its end has ended.
constexpr float kTimeTolerance = 1e-5f;

Vec3 blend(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
float blend(float a, float b, float t) { return a + (b - a) * t; }

// Spherical blend the shortest way; t may leave [0, 1] for overshooting curves.
Quat blendRotation(Quat a, Quat b, float t) { return glm::normalize(glm::slerp(a, b, t)); }

std::uint64_t mixBits(std::uint64_t k) {
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdULL;
  k ^= k >> 33;
  return k;
}

}  // namespace

Tweens& Tweens::current() {
  Tweens* t = Runtime::current().find<Tweens>();
  assert(t && "the runtime has no tween subsystem");
  return *t;
}

// ---- creation ----

Tween Tweens::create(TweenTarget target, Property property, Vec3 to, float duration) {
  Record r;
  r.property = property;
  r.duration = std::max(0.0f, duration);
  r.to = to;
  if (target.object) {
    r.object.reset(target.object);
    r.targetId = target.object->instanceId();
  } else {
    r.alive = false;  // nothing to drive
  }
  if (property == Property::Rotation || property == Property::LocalRotation) r.rotationTo = math::fromEuler(to);
  return push(std::move(r));
}

Tween Tweens::push(Record record) {
  record.serial = nextSerial_++;
  const std::uint64_t serial = record.serial;
  (inPass_ ? incoming_ : records_).push_back(std::move(record));
  return Tween(this, serial);
}

Tween Tweens::move(TweenTarget target, Vec3 position, float duration) {
  return create(target, Property::Position, position, duration);
}
Tween Tweens::moveLocal(TweenTarget target, Vec3 position, float duration) {
  return create(target, Property::LocalPosition, position, duration);
}
Tween Tweens::moveLocalX(TweenTarget target, float x, float duration) {
  return create(target, Property::LocalX, Vec3(x, 0, 0), duration);
}
Tween Tweens::moveLocalY(TweenTarget target, float y, float duration) {
  return create(target, Property::LocalY, Vec3(y, 0, 0), duration);
}
Tween Tweens::moveLocalZ(TweenTarget target, float z, float duration) {
  return create(target, Property::LocalZ, Vec3(z, 0, 0), duration);
}
Tween Tweens::rotate(TweenTarget target, Vec3 degrees, float duration) {
  return create(target, Property::Rotation, degrees, duration);
}
Tween Tweens::rotateLocal(TweenTarget target, Vec3 degrees, float duration) {
  return create(target, Property::LocalRotation, degrees, duration);
}
Tween Tweens::rotateLocalEuler(TweenTarget target, Vec3 degrees, float duration) {
  return create(target, Property::LocalEuler, degrees, duration);
}
Tween Tweens::scaleLocal(TweenTarget target, Vec3 scale, float duration) {
  return create(target, Property::LocalScale, scale, duration);
}

Tween Tweens::floatTo(const Object& owner, std::function<float()> getter, std::function<void(float)> setter,
                      float end, float duration) {
  Record r;
  r.property = Property::Value;
  r.duration = std::max(0.0f, duration);
  r.to = Vec3(end, 0, 0);
  r.link.reset(const_cast<Object*>(&owner));
  r.linked = true;
  r.targetId = owner.instanceId();
  r.getter = std::move(getter);
  r.setter = std::move(setter);
  return push(std::move(r));
}

Tween Tweens::floatFromTo(const Object& owner, float start, float end, float duration,
                          std::function<void(float)> setter) {
  Tween t = floatTo(owner, nullptr, std::move(setter), end, duration);
  if (Record* r = find(t.serial_)) r->from = Vec3(start, 0, 0);
  return t;
}

// ---- lookup and kill ----

Tweens::Record* Tweens::find(std::uint64_t serial) {
  return const_cast<Record*>(static_cast<const Tweens*>(this)->find(serial));
}

const Tweens::Record* Tweens::find(std::uint64_t serial) const {
  // Both lists are sorted by serial; the newest tween (the usual one) is found at once.
  for (const std::vector<Record>* list : {&incoming_, &records_}) {
    if (list->empty() || list->front().serial > serial || list->back().serial < serial) continue;
    if (list->back().serial == serial) return &list->back();
    auto it = std::lower_bound(list->begin(), list->end(), serial,
                               [](const Record& r, std::uint64_t s) { return r.serial < s; });
    if (it != list->end() && it->serial == serial) return &*it;
  }
  return nullptr;
}

template <typename Match>
std::size_t Tweens::killWhere(Match match) {
  std::size_t n = 0;
  for (std::vector<Record>* list : {&records_, &incoming_}) {
    for (Record& r : *list) {
      if (r.alive && match(r)) {
        r.alive = false;
        ++n;
      }
    }
  }
  return n;
}

std::size_t Tweens::kill(const TweenId& id) {
  if (!id.isSet()) return 0;
  return killWhere([&](const Record& r) { return r.id == id; });
}

std::size_t Tweens::killTarget(const Object& target) {
  const std::uint64_t key = target.instanceId();
  return killWhere([&](const Record& r) {
    return r.targetId == key || (r.linked && r.link.get() == &target);
  });
}

std::size_t Tweens::killTarget(const Transform& target) { return killTarget(*target.gameObject()); }

std::size_t Tweens::activeCount() const {
  std::size_t n = 0;
  for (const Record& r : records_) n += r.alive ? 1 : 0;
  for (const Record& r : incoming_) n += r.alive ? 1 : 0;
  return n;
}

bool Tweens::isActive(const TweenId& id) const {
  if (!id.isSet()) return false;
  for (const std::vector<Record>* list : {&records_, &incoming_}) {
    for (const Record& r : *list) {
      if (r.alive && r.id == id) return true;
    }
  }
  return false;
}

void Tweens::clear() {
  if (inPass_) {
    // A completion is running from one of the records: mark, the pass removes them.
    killWhere([](const Record&) { return true; });
    return;
  }
  records_.clear();
  incoming_.clear();
}

// ---- the frame ----

void Tweens::run(Runtime& runtime) { advance(runtime.time().deltaTime); }

void Tweens::markOverwritten(std::size_t count, float deltaTime) {
  // Walk from the newest tween back: the first writer seen for an (object, property) wins the frame;
  // every older one of the same pair is overwritten.
  std::size_t capacity = 16;
  while (capacity < count * 2) capacity *= 2;
  if (writers_.size() < capacity) {
    writers_.assign(capacity, WriterSlot{});
    writerStamp_ = 0;
  }
  if (++writerStamp_ == 0) {
    std::fill(writers_.begin(), writers_.end(), WriterSlot{});
    writerStamp_ = 1;
  }
  const std::size_t mask = writers_.size() - 1;
  for (std::size_t i = count; i-- > 0;) {
    Record& r = records_[i];
    r.overwritten = false;
    if (!r.alive || r.property == Property::Value) continue;
    if (!r.started && r.elapsed + deltaTime + kTimeTolerance < r.delay) continue;  // still waiting
    const std::uint64_t key = (r.targetId << 4) | static_cast<std::uint64_t>(r.property);
    for (std::size_t h = mixBits(key) & mask;; h = (h + 1) & mask) {
      WriterSlot& slot = writers_[h];
      if (slot.stamp != writerStamp_) {
        slot.key = key;
        slot.stamp = writerStamp_;
        slot.writer = static_cast<std::uint32_t>(i);
        break;
      }
      if (slot.key == key) {
        r.overwritten = true;
        // An older tween that nothing waits for (no completion), that a newer one of the same id
        // outlasts, can never show again: retire it now, so that a tween started every frame on one
        // property keeps one live tween instead of thousands.
        const Record& w = records_[slot.writer];
        const float left = r.delay + r.duration - r.elapsed;
        const float writerLeft = w.delay + w.duration - w.elapsed;
        if (!r.complete && !r.linked && w.id == r.id && writerLeft + kTimeTolerance >= left) r.alive = false;
        break;
      }
    }
  }
}

void Tweens::begin(Record& r, GameObject* object) {
  r.started = true;
  switch (r.property) {
    case Property::Position: r.from = object->transform().position(); break;
    case Property::LocalPosition: r.from = object->transform().localPosition(); break;
    case Property::LocalX: r.from.x = object->transform().localPosition().x; break;
    case Property::LocalY: r.from.x = object->transform().localPosition().y; break;
    case Property::LocalZ: r.from.x = object->transform().localPosition().z; break;
    case Property::Rotation: r.rotationFrom = object->transform().rotation(); break;
    case Property::LocalRotation: r.rotationFrom = object->transform().localRotation(); break;
    case Property::LocalEuler: r.from = object->transform().localEulerAngles(); break;
    case Property::LocalScale: r.from = object->transform().localScale(); break;
    case Property::Value:
      if (r.getter) r.from.x = r.getter();
      break;
  }
}

void Tweens::apply(Record& r, GameObject* object, float e) {
  switch (r.property) {
    case Property::Position: object->transform().setPosition(blend(r.from, r.to, e)); break;
    case Property::LocalPosition: object->transform().setLocalPosition(blend(r.from, r.to, e)); break;
    case Property::LocalX:
    case Property::LocalY:
    case Property::LocalZ: {
      Transform& t = object->transform();
      Vec3 p = t.localPosition();
      p[static_cast<int>(r.property) - static_cast<int>(Property::LocalX)] = blend(r.from.x, r.to.x, e);
      t.setLocalPosition(p);
      break;
    }
    case Property::Rotation: object->transform().setRotation(blendRotation(r.rotationFrom, r.rotationTo, e)); break;
    case Property::LocalRotation:
      object->transform().setLocalRotation(blendRotation(r.rotationFrom, r.rotationTo, e));
      break;
    case Property::LocalEuler: object->transform().setLocalEulerAngles(blend(r.from, r.to, e)); break;
    case Property::LocalScale: object->transform().setLocalScale(blend(r.from, r.to, e)); break;
    case Property::Value:
      if (r.setter) r.setter(blend(r.from.x, r.to.x, e));
      break;
  }
}

void Tweens::finish(Record& r, GameObject* object) {
  // The end value is written as given, not as a blend that rounding could leave a hair short of it.
  switch (r.property) {
    case Property::Position: object->transform().setPosition(r.to); break;
    case Property::LocalPosition: object->transform().setLocalPosition(r.to); break;
    case Property::LocalX:
    case Property::LocalY:
    case Property::LocalZ: {
      Transform& t = object->transform();
      Vec3 p = t.localPosition();
      p[static_cast<int>(r.property) - static_cast<int>(Property::LocalX)] = r.to.x;
      t.setLocalPosition(p);
      break;
    }
    case Property::Rotation: object->transform().setEulerAngles(r.to); break;
    case Property::LocalRotation:
    case Property::LocalEuler: object->transform().setLocalEulerAngles(r.to); break;
    case Property::LocalScale: object->transform().setLocalScale(r.to); break;
    case Property::Value:
      if (r.setter) r.setter(r.to.x);
      break;
  }
}

void Tweens::advance(float deltaTime) {
  if (deltaTime <= 0.0f || inPass_) return;  // paused game time: every tween waits
  const std::size_t count = records_.size();
  if (count > 1) markOverwritten(count, deltaTime);
  inPass_ = true;
  // records_ never grows during the pass (new tweens go to incoming_), so references stay valid
  // while setters and completions run.
  std::size_t ended = 0;
  for (std::size_t i = 0; i < count; ++i) {
    Record& r = records_[i];
    if (!r.alive) {
      ++ended;
      continue;
    }
    GameObject* object = nullptr;
    if (r.property != Property::Value) {
      object = r.object.get();
      if (!object) {
        r.alive = false;  // the object is gone: end without effect
        ++ended;
        continue;
      }
    }
    if (r.linked && !r.link.get()) {
      r.alive = false;
      ++ended;
      continue;
    }
    r.elapsed += deltaTime;
    if (!r.started && r.elapsed + kTimeTolerance < r.delay) continue;
    if (!r.started) begin(r, object);
    if (!r.alive) continue;  // a getter killed it
    const float run = r.elapsed - r.delay;
    const bool done = run + kTimeTolerance >= r.duration;
    if (!r.overwritten) {
      if (done) {
        finish(r, object);
      } else {
        apply(r, object, applyEase(r.ease, run / r.duration));
      }
    }
    if (done && r.alive) {
      r.alive = false;
      ++ended;
      if (r.complete) {
        std::function<void()> fn = std::move(r.complete);
        r.complete = nullptr;
        fn();
      }
    }
  }
  inPass_ = false;
  // Keep start order: drop ended tweens in place (only once they are a good share, since a property
  // that gets a tween every frame also loses one every frame), then append the ones created during
  // the pass.
  if (ended * 4 > count) {
    records_.erase(std::remove_if(records_.begin(), records_.end(), [](const Record& r) { return !r.alive; }),
                   records_.end());
  }
  for (Record& r : incoming_) {
    if (r.alive) records_.push_back(std::move(r));
  }
  incoming_.clear();
}

}  // namespace dw
