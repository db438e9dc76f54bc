#include "engine/app/control_activity.h"

#include <unordered_set>

#include "engine/app/control_json.h"
#include "engine/scene/scene.h"

namespace dw {

void ControlActivity::collect(const GameObject& o) {
  // As Scene::forEachObject over active objects: the inactive and the leaving are skipped with
  // everything below them.
  if (!o.isAlive() || !o.activeInHierarchy()) return;
  now_.emplace_back(&o, o.instanceId());
  for (const auto& child : o.children()) collect(*child);
}

bool ControlActivity::update(const Scene& scene, std::string& activated, std::string& deactivated) {
  now_.clear();
  for (const auto& root : scene.roots()) collect(*root);
  // Most lines: the same objects in the same order, nothing to report.
  if (now_ == last_) return false;
  std::unordered_set<std::uint64_t> active;
  active.reserve(now_.size());
  for (const Seen& s : now_) {
    active.insert(s.second);
    if (paths_.count(s.second)) continue;
    std::string path = s.first->path();
    if (!activated.empty()) activated += ',';
    control_json::appendString(activated, path);
    paths_.emplace(s.second, std::move(path));
  }
  for (const Seen& s : last_) {
    if (active.count(s.second)) continue;
    const auto it = paths_.find(s.second);
    if (it == paths_.end()) continue;
    if (!deactivated.empty()) deactivated += ',';
    control_json::appendString(deactivated, it->second);
    paths_.erase(it);
  }
  last_.swap(now_);
  return true;
}

}  // namespace dw
