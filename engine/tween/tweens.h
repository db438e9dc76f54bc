#pragma once
// Tweens: the frame subsystem that animates transform properties and plain values towards targets
// over fixed durations. Add it with runtime.add<Tweens>(Phase::Tweens); it runs after scheduled steps.
//
// A tween reads its start value in its first advance (after its delay), which happens in the frame
// that created it when it was created before the tween phase. Tweens advance with the frame's game
// time, so they wait while the time scale is 0. Tweens of one property of one object apply in the
// order they were started; one that a later tween overwrites in the same frame is not evaluated (its
// completion still runs). An overwritten tween with no completion, whose overwriter has the same id and
// runs at least as long, is retired at once: it could never show again, and a tween started every
// frame on one property then keeps one live tween rather than thousands. A tween whose object (or linked owner) is destroyed ends without effect.
// Tweens created during the tween phase (by completions) start in the next frame.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/runtime.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_id.h"
#include "engine/tween/tween_target.h"

namespace dw {

class Tweens : public Subsystem {
 public:
  /// The tween subsystem of the running runtime (it must have one).
  static Tweens& current();

  /// World position to `position`.
  Tween move(TweenTarget target, Vec3 position, float duration);
  /// Local position to `position`.
  Tween moveLocal(TweenTarget target, Vec3 position, float duration);
  /// One axis of the local position; the other two are left to whoever else moves them.
  Tween moveLocalX(TweenTarget target, float x, float duration);
  Tween moveLocalY(TweenTarget target, float y, float duration);
  Tween moveLocalZ(TweenTarget target, float z, float duration);
  /// World rotation to the rotation of Euler angles `degrees`, the shortest way.
  Tween rotate(TweenTarget target, Vec3 degrees, float duration);
  /// Local rotation to the rotation of Euler angles `degrees`, the shortest way. At the end the
  /// local Euler angles read back exactly `degrees` wrapped into [0, 360).
  Tween rotateLocal(TweenTarget target, Vec3 degrees, float duration);
  /// Local Euler angles blended angle by angle from their current reading to `degrees` (not the
  /// shortest way: 0 to -130 turns back through 315, 270, ...).
  Tween rotateLocalEuler(TweenTarget target, Vec3 degrees, float duration);
  /// Local scale to `scale`.
  Tween scaleLocal(TweenTarget target, Vec3 scale, float duration);
  /// A plain value: reads its start from `getter`, writes every frame through `setter`. Ends without
  /// effect when `owner` is destroyed.
  Tween floatTo(const Object& owner, std::function<float()> getter, std::function<void(float)> setter,
                float end, float duration);
  /// A plain value from `start` to `end`, written through `setter`.
  Tween floatFromTo(const Object& owner, float start, float end, float duration,
                    std::function<void(float)> setter);

  /// Kills every tween tagged `id` without completing it; returns how many.
  std::size_t kill(const TweenId& id);
  /// Kills every tween that drives this object (or is owned by or linked to it); returns how many.
  std::size_t killTarget(const Object& target);
  std::size_t killTarget(const Transform& target);
  /// Tweens waiting or running.
  std::size_t activeCount() const;
  /// True if a tween tagged `id` is waiting or running.
  bool isActive(const TweenId& id) const;
  /// Ends every tween without effect.
  void clear();

  /// Advances every tween by the frame's game time.
  void run(Runtime& runtime) override;
  /// Advances every tween by `deltaTime` seconds (what run() does with the frame time).
  void advance(float deltaTime);

 private:
  friend class Tween;

  enum class Property : std::uint8_t {
    Position, LocalPosition, LocalX, LocalY, LocalZ, Rotation, LocalRotation, LocalEuler, LocalScale, Value,
  };

  struct Record {
    // Read every frame.
    std::uint64_t serial = 0;
    std::uint64_t targetId = 0;  // instance id of the driven object (or of the value's owner)
    float elapsed = 0.0f;
    float delay = 0.0f;
    float duration = 0.0f;
    Property property = Property::LocalPosition;
    Ease ease = Ease::OutQuad;
    bool alive = true;
    bool started = false;
    bool overwritten = false;  // a later tween of the same property writes this frame
    bool linked = false;
    Ref<GameObject> object;
    Vec3 from{0};
    Vec3 to{0};
    Quat rotationFrom = math::identity();
    Quat rotationTo = math::identity();
    // Read at start, end or on request.
    Ref<Object> link;
    TweenId id;
    std::function<void()> complete;
    std::function<float()> getter;
    std::function<void(float)> setter;
  };

  // One slot of the table that finds, per frame, the newest writer of each (object, property).
  struct WriterSlot {
    std::uint64_t key = 0;
    std::uint32_t stamp = 0;
    std::uint32_t writer = 0;  // index of the newest tween writing the pair this frame
  };

  Tween create(TweenTarget target, Property property, Vec3 to, float duration);
  Tween push(Record record);
  Record* find(std::uint64_t serial);
  const Record* find(std::uint64_t serial) const;
  void markOverwritten(std::size_t count, float deltaTime);
  static void begin(Record& r, GameObject* object);
  static void apply(Record& r, GameObject* object, float eased);
  static void finish(Record& r, GameObject* object);
  template <typename Match> std::size_t killWhere(Match match);

  std::vector<Record> records_;  // in start order (serials ascending)
  std::vector<Record> incoming_;  // created during a pass; appended when it ends
  std::vector<WriterSlot> writers_;
  std::uint32_t writerStamp_ = 0;
  std::uint64_t nextSerial_ = 1;
  bool inPass_ = false;
};

}  // namespace dw
