#pragma once
// Runtime: one running game. Owns the scene, time, scheduled steps and the subsystems, and runs a frame
// in a fixed order. The window loop, the headless runner and a browser callback all call stepOnce().
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/time/scheduler.h"
#include "engine/time/time.h"

namespace dw {

class Runtime;

/// Where in the frame a subsystem does its work.
enum class Phase {
  Service,    // no per-frame work (stores, device services)
  Input,      // start of the frame: pointer, keys, UI events
  Physics,    // inside each fixed step, after components' fixed updates
  Tweens,     // after scheduled steps
  Animation,  // after tweens
  Draw,       // after deferred destruction
};

/// Where the last frame's time went, in milliseconds of wall time (all zero unless timing is on).
struct PhaseTimes {
  /// Input, components' updates, scheduled steps, tweens, animation, late update, destruction.
  double update = 0.0;
  /// The physics subsystems' steps and their contact and trigger callbacks.
  double physics = 0.0;
  /// The drawing subsystems.
  double draw = 0.0;
  /// The drawing subsystems ran this frame.
  bool drew = false;
};

/// A part of the engine that the runtime calls at one phase of the frame.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  /// Called once per frame (or per fixed step for Phase::Physics).
  virtual void run(Runtime&) {}
  /// Physics only: deliver contact and trigger callbacks after the world stepped.
  virtual void dispatch(Runtime&) {}
};

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  /// The runtime that is running (the most recently created one that still exists).
  static Runtime& current();
  static bool hasCurrent();

  Scene& scene() { return scene_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Scheduler& scheduler() { return scheduler_; }

  /// Adds a subsystem (or service) that runs at `phase`; within a phase, in the order added.
  template <typename T, typename... Args>
  T& add(Phase phase, Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *s;
    byType_[std::type_index(typeid(T))] = s.get();
    systems_.push_back({phase, std::move(s)});
    return ref;
  }
  /// Adds a subsystem the caller already built.
  template <typename T>
  T& adopt(Phase phase, std::unique_ptr<T> s) {
    T& ref = *s;
    byType_[std::type_index(typeid(T))] = s.get();
    systems_.push_back({phase, std::move(s)});
    return ref;
  }
  /// The subsystem of type T, or nullptr when this runtime has none.
  template <typename T>
  T* find() const {
    auto it = byType_.find(std::type_index(typeid(T)));
    return it == byType_.end() ? nullptr : static_cast<T*>(it->second);
  }
  /// The subsystem of type T; it must exist.
  template <typename T>
  T& get() const {
    return *find<T>();
  }

  /// Makes a service the caller owns (the progress store, analytics, files) reachable as service<T>().
  template <typename T>
  void provide(T& service) {
    services_[std::type_index(typeid(T))] = &service;
  }
  /// A provided service, or nullptr.
  template <typename T>
  T* service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  /// Runs one frame of `realSeconds` (capped at 1/3 s): input, fixed steps, start and update,
  /// scheduled steps, tweens, animation, late update, deferred destruction, drawing.
  void stepOnce(float realSeconds);
  /// Skips drawing subsystems (headless runs that take no pictures).
  void setDrawing(bool drawing) { drawing_ = drawing; }
  /// Times the phases of every frame (a few clock reads a frame); off by default.
  void setPhaseTiming(bool on) { phaseTiming_ = on; }
  /// How the last frame's time split (see setPhaseTiming).
  const PhaseTimes& phaseTimes() const { return phaseTimes_; }

 private:
  void runPhase(Phase phase);

  struct Entry {
    Phase phase;
    std::unique_ptr<Subsystem> system;
  };
  Runtime* previous_ = nullptr;
  Time time_;
  Scheduler scheduler_;
  std::vector<Entry> systems_;
  std::unordered_map<std::type_index, Subsystem*> byType_;
  std::unordered_map<std::type_index, void*> services_;
  double fixedAccumulator_ = 0.0;
  bool drawing_ = true;
  bool phaseTiming_ = false;
  PhaseTimes phaseTimes_;
  Scene scene_;  // last: destroyed first, while the subsystems its handlers call still exist
};

}  // namespace dw
