/*
 * Steps live in reusable slots, while a heap of small entries orders them by due time and then by
 * sequence number. Scheduling fills a slot and queues an entry for it; runDue() pops the due
 * entries and calls their steps. Cancelling only frees the slot: the entry stays in the heap until
 * popped, and is dropped then because the slot is no longer live or holds a newer sequence number.
 */
#include "engine/time/scheduler.h"

#include "engine/core/log.h"
#include "engine/scene/reflect.h"

namespace dw {

void Scheduler::schedule(Component& owner, std::string_view method, float delay, float period) {
  const TypeInfo* type = owner.typeInfo();
  const MethodInfo* m = type ? type->method(method) : nullptr;
  if (!m) {
    log::warn("scheduled step {} not found on {}", method, owner.typeName());
    return;
  }
  auto call = m->call;
  Component* raw = &owner;
  schedule(owner, method, delay, period, [call, raw] { call(*raw); });
}

void Scheduler::schedule(Component& owner, std::string_view name, float delay, float period, std::function<void()> fn) {
  Step s;
  s.owner.reset(&owner);
  s.ownerRaw = &owner;
  s.name = std::string(name);
  s.period = period;
  s.fn = std::move(fn);
  s.frame = frame_;
  push(std::move(s), now_ + static_cast<double>(delay < 0 ? 0 : delay));
}

void Scheduler::push(Step step, double due) {
  step.seq = ++seq_;
  step.live = true;
  std::uint64_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
    steps_[slot] = std::move(step);
  } else {
    slot = steps_.size();
    steps_.push_back(std::move(step));
  }
  queue_.push({due, steps_[slot].seq, slot});
}

// After a cancel the slot may serve another step: an entry with seq 7 fails here once its slot
// holds seq 9.
bool Scheduler::valid(const Entry& e) const {
  const Step& s = steps_[e.slot];
  return s.live && s.seq == e.seq;
}

void Scheduler::cancel(const Component& owner, std::string_view name) {
  for (std::uint64_t i = 0; i < steps_.size(); ++i) {
    Step& s = steps_[i];
    if (s.live && s.ownerRaw == &owner && (name.empty() || s.name == name)) {
      s.live = false;
      s.fn = nullptr;
      freeSlots_.push_back(i);
    }
  }
}

bool Scheduler::isPending(const Component& owner, std::string_view name) const {
  for (const Step& s : steps_) {
    if (s.live && s.ownerRaw == &owner && (name.empty() || s.name == name) && s.owner.get()) return true;
  }
  return false;
}

std::size_t Scheduler::pendingCount() const {
  std::size_t n = 0;
  for (const Step& s : steps_) n += (s.live && s.owner.get()) ? 1 : 0;
  return n;
}

void Scheduler::runDue(double now) {
  std::vector<Entry> notYet;  // due, but scheduled in this very frame
  while (!queue_.empty() && queue_.top().due <= now) {
    Entry e = queue_.top();
    queue_.pop();
    if (!valid(e)) continue;
    Step& s = steps_[e.slot];
    // Entries from this frame wait in notYet until the loop ends; pushed back at once, they would
    // be popped again forever, being still due.
    if (s.frame >= frame_) {
      notYet.push_back(e);
      continue;
    }
    Component* owner = s.owner.get();
    if (!owner) {
      // The component is gone: its steps die with it.
      s.live = false;
      s.fn = nullptr;
      freeSlots_.push_back(e.slot);
      continue;
    }
    // A copy, because the call may cancel this step or grow steps_, which would clear the stored
    // function or move it.
    std::function<void()> fn = s.fn;
    if (s.period >= 0.0f) {
      // Re-arm before running so that the step may cancel itself.
      s.seq = ++seq_;
      s.frame = frame_;
      // Counted from the due time, not from now, so lateness does not add up: with period 0.5, a
      // step due at 1.0 and run at 1.1 comes next at 1.5.
      queue_.push({e.due + static_cast<double>(s.period), s.seq, e.slot});
    } else {
      s.live = false;
      s.fn = nullptr;
      freeSlots_.push_back(e.slot);
    }
    fn();
  }
  for (const Entry& e : notYet) queue_.push(e);
}

void Scheduler::clear() {
  queue_ = {};
  steps_.clear();
  freeSlots_.clear();
}

}  // namespace dw
