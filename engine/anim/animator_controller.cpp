/*
 * Turns a state and a blend value into weighted clips, and resolves names and ids to indices.
 * weightsOf fills a list that lengthOf then reads. finish() must run after the parameters are
 * filled in and before parameterIndex is used, because ids are looked up in the map it builds,
 * while states and clips are found by scanning.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>

namespace dw {

std::int32_t parameterId(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (char c : name) {
    // Through unsigned char, since a signed char above 127 would sign-extend and change the id
    // between platforms.
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return static_cast<std::int32_t>(hash);
}

int AnimatorController::parameterIndex(std::int32_t id) const {
  auto it = parameterById_.find(id);
  return it == parameterById_.end() ? -1 : it->second;
}

int AnimatorController::stateIndex(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::clipIndex(std::string_view name) const {
  for (std::size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

void AnimatorController::weightsOf(const StateDef& state, float blendValue, std::vector<ClipWeight>& out) const {
  out.clear();
  if (!state.isBlendTree()) {
    out.push_back({state.clip, 1.0f});
    return;
  }
  const auto& kids = state.children;
  if (kids.empty()) return;
  if (blendValue <= kids.front().threshold) {
    out.push_back({kids.front().clip, 1.0f});
    return;
  }
  if (blendValue >= kids.back().threshold) {
    out.push_back({kids.back().clip, 1.0f});
    return;
  }
  for (std::size_t i = 0; i + 1 < kids.size(); ++i) {
    const float a = kids[i].threshold;
    const float b = kids[i + 1].threshold;
    if (blendValue >= a && blendValue <= b) {
      // Thresholds 0 and 1 with value 0.25 give weights 0.75 and 0.25. Zero weights are left out
      // of the list.
      const float t = b > a ? (blendValue - a) / (b - a) : 1.0f;
      if (t < 1.0f) out.push_back({kids[i].clip, 1.0f - t});
      if (t > 0.0f) out.push_back({kids[i + 1].clip, t});
      return;
    }
  }
}

float AnimatorController::lengthOf(const std::vector<ClipWeight>& weights) const {
  float length = 0;
  float total = 0;
  for (const auto& w : weights) {
    length += clips[w.clip].length * w.weight;
    total += w.weight;
  }
  // The fallback of 1 keeps the length positive for an empty list or zero-length clips.
  return total > 0 && length > 0 ? length / total : 1.0f;
}

bool AnimatorController::loops(const StateDef& state) const {
  if (!state.isBlendTree()) return clips[state.clip].loop;
  // A blend tree without children counts as looping.
  return std::all_of(state.children.begin(), state.children.end(),
                     [this](const BlendChild& c) { return clips[c.clip].loop; });
}

void AnimatorController::finish() {
  parameterById_.clear();
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    parameters[i].id = parameterId(parameters[i].name);
    // emplace keeps the first entry, so a repeated name resolves to the earlier parameter.
    parameterById_.emplace(parameters[i].id, static_cast<int>(i));
  }
  for (auto& clip : clips) {
    // Stable, so events at the same time keep their listed order.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }
}

}  // namespace dw
