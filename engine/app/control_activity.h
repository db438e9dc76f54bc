#pragma once
// ControlActivity: which objects became active or inactive between two state lines of the control
// protocol, found by comparing the scene's active objects with those of the line before.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dw {

class GameObject;
class Scene;

class ControlActivity {
 public:
  /// Compares the scene's active objects with those of the last call and appends the paths of the
  /// newly active ones to `activated` and of those no longer active to `deactivated`, as comma-separated
  /// JSON strings in scene order. Returns true when the active objects differ from the last call in
  /// any way (also only in their order). The first call lists every active object.
  bool update(const Scene& scene, std::string& activated, std::string& deactivated);

 private:
  using Seen = std::pair<const GameObject*, std::uint64_t>;
  void collect(const GameObject& object);

  // Active objects (and their ids, as addresses may be reused) in scene order, at the last call and now.
  std::vector<Seen> last_;
  std::vector<Seen> now_;
  // Paths of the objects in last_, by id: a destroyed object is reported by the path it had.
  std::unordered_map<std::uint64_t, std::string> paths_;
};

}  // namespace dw
