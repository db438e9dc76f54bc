#pragma once
// Scheduled steps: a component's reflected method run once after a delay, or repeatedly with a period.
#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace dw {

class Scheduler {
 public:
  /// Runs `method` of `owner` after `delay` s of game time; with period >= 0 it repeats every period
  /// (a period of 0 repeats every frame). A zero delay runs in a later step phase, never at once.
  void schedule(Component& owner, std::string_view method, float delay, float period = -1.0f);
  /// Same, with a callable in place of a reflected method (the name is still used for cancel).
  void schedule(Component& owner, std::string_view name, float delay, float period, std::function<void()> fn);
  /// Cancels the owner's pending steps with this name (all of them when the name is empty).
  void cancel(const Component& owner, std::string_view name = {});
  /// True when a step of the owner with this name (any, when empty) is pending.
  bool isPending(const Component& owner, std::string_view name = {}) const;
  /// Runs every step due at game time `now` (in due order, ties in scheduling order). A step never
  /// runs in the frame that scheduled it: a zero delay means the next frame's step phase.
  void runDue(double now);
  /// Game time and frame number that schedule() counts from; the runtime sets them at frame start.
  void setFrame(double now, std::uint64_t frame) {
    now_ = now;
    frame_ = frame;
  }
  /// Pending steps (cancelled and dead ones excluded).
  std::size_t pendingCount() const;
  void clear();

 private:
  struct Entry {
    double due;
    std::uint64_t seq;
    std::uint64_t slot;
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
  };
  struct Step {
    Ref<Component> owner;
    const Component* ownerRaw = nullptr;
    std::string name;
    float period = -1.0f;
    std::function<void()> fn;
    std::uint64_t seq = 0;
    std::uint64_t frame = 0;  // frame in which it was (re)scheduled
    bool live = false;
  };
  void push(Step step, double due);
  bool valid(const Entry& e) const;

  std::priority_queue<Entry, std::vector<Entry>, Later> queue_;
  std::vector<Step> steps_;               // slots; an entry is valid while its slot holds its seq
  std::vector<std::uint64_t> freeSlots_;  // reusable slots in steps_
  std::uint64_t seq_ = 0;
  std::uint64_t frame_ = 0;
  double now_ = 0.0;
};

}  // namespace dw
