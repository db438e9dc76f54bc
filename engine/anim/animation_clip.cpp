/*
 * Samples keyframe curves and turns a span of playback into root motion or a list of passed
 * events. Curve sampling and rootAt take clip time, from 0 to length, while rootMotion and
 * eventsPassed take normalised time, where 1 is one full length, and convert it themselves. Keys
 * must already be sorted by time. Nothing is remembered between calls, so the caller keeps the
 * playback position.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace dw {
namespace {

// Index of the last key at or before `time` (keys sorted by time, at least one).
template <typename Key>
std::size_t keyBefore(const std::vector<Key>& keys, float time) {
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  return it == keys.begin() ? 0 : static_cast<std::size_t>(it - keys.begin()) - 1;
}

template <typename Key, typename Value>
Value sampleKeys(const std::vector<Key>& keys, float time, Value fallback) {
  if (keys.empty()) return fallback;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The checks above leave `time` strictly between the first and last key, so key i + 1 exists.
  const std::size_t i = keyBefore(keys, time);
  const Key& a = keys[i];
  const Key& b = keys[i + 1];
  const float span = b.time - a.time;
  const float t = span > 0 ? (time - a.time) / span : 1.0f;
  return a.value + (b.value - a.value) * t;
}

RootDelta between(const RootPose& a, const RootPose& b) {
  const Quat inverse = glm::inverse(a.rotation);
  return {inverse * (b.position - a.position), glm::normalize(inverse * b.rotation)};
}

}  // namespace

Vec3 Vec3Curve::sample(float time) const { return sampleKeys(keys, time, Vec3(0)); }

float BlendShapeTrack::sample(float time) const { return sampleKeys(keys, time, 0.0f); }

RootDelta RootDelta::then(const RootDelta& next) const {
  return {position + rotation * next.position, glm::normalize(rotation * next.rotation)};
}

float AnimationClip::clipTime(float normalizedTime) const {
  if (loop) return (normalizedTime - std::floor(normalizedTime)) * length;
  return std::clamp(normalizedTime, 0.0f, 1.0f) * length;
}

RootPose AnimationClip::rootAt(float time) const {
  RootPose pose;
  if (rootPosition.animated()) pose.position = rootPosition.sample(time);
  if (rootRotation.animated()) pose.rotation = math::fromEuler(rootRotation.sample(time));
  return pose;
}

RootDelta AnimationClip::rootMotion(float from, float to) const {
  if (!hasRootMotion() || to <= from) return {};
  if (!loop) return between(rootAt(clipTime(from)), rootAt(clipTime(to)));
  const float firstCycle = std::floor(from);
  const float lastCycle = std::floor(to);
  const float startTime = (from - firstCycle) * length;
  const float endTime = (to - lastCycle) * length;
  // The span wraps: from 0.75 to 2.25 joins 0.75 to the end, one whole loop (cycle 1) and the
  // start to 0.25. Jumping straight between the two poses would lose the loop's travel.
  if (firstCycle == lastCycle) return between(rootAt(startTime), rootAt(endTime));
  const RootPose start = rootAt(0);
  const RootPose end = rootAt(length);
  RootDelta total = between(rootAt(startTime), end);
  const RootDelta wholeLoop = between(start, end);
  for (float cycle = firstCycle + 1; cycle < lastCycle; cycle += 1.0f) total = total.then(wholeLoop);
  return total.then(between(start, rootAt(endTime)));
}

std::vector<const AnimationEvent*> AnimationClip::eventsPassed(float from, float to, bool includeStart) const {
  std::vector<const AnimationEvent*> out;
  if (events.empty() || to < from || length <= 0) return out;
  // Each event sits at normalised positions k + time/length (k = 0 only for a clip that plays once).
  struct Hit {
    float at;
    const AnimationEvent* event;
  };
  std::vector<Hit> hits;
  for (const auto& e : events) {
    const float u = e.time / length;
    // Finds the first loop k whose hit k + u is not before `from`. With u = 0.25, a looping clip
    // run from 0.5 to 2.5 starts at k = 1 and ends at k = 2, giving hits at 1.25 and 2.25.
    float k = std::max(0.0f, std::ceil(from - u));
    if (k + u == from && !includeStart) k += 1.0f;
    const float lastK = loop ? std::floor(to - u) : 0.0f;
    for (; k <= lastK && k + u <= to; k += 1.0f) hits.push_back({k + u, &e});
  }
  // Hits were gathered event by event, so loops are interleaved only here; ties keep the order of
  // `events`.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.at < b.at; });
  out.reserve(hits.size());
  for (const auto& h : hits) out.push_back(h.event);
  return out;
}

}  // namespace dw
