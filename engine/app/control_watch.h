#pragma once
// ControlWatch: the watch list of the control protocol. Finds the objects its names stand for, keeps
// them while nothing comes or goes, and writes each one's placement, screen point and components into
// the state line — every reflected field, none, or (by default) those changed since the line before.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_rect.h"

namespace dw {

class Camera;
class Collider;
class Component;
class GameObject;
class Object;
class RectTransform;
class Scene;

/// Which reflected component fields a watched object carries in a state line.
enum class WatchedFields {
  /// Those whose value changed since the line before (all of them the first time).
  Changed,
  /// Every field, in every line.
  All,
  /// None: components with their type and enabled flag only.
  None,
};

class ControlWatch {
 public:
  /// Replaces the watch list: names, paths, or "tag:TAG" for every object with that tag. The next
  /// line carries every field of the objects found.
  void setNames(std::vector<std::string> names);
  /// Chooses the fields the next lines carry; the next line carries all of them (unless None).
  void setFields(WatchedFields fields);
  /// The fields the lines carry.
  WatchedFields fields() const { return fields_; }
  /// Appends the entries of the "watched" array for the scene now. `sceneChanged`: objects came, went
  /// or moved in the scene since the last call, so names are looked up again.
  void write(std::string& out, const Scene& scene, bool sceneChanged);

 private:
  // What was last written of one component, to tell which fields changed.
  struct ComponentState {
    const Component* component = nullptr;
    std::uint64_t id = 0;
    // One key per reflected field (control_json::appendFieldKey); empty until first written.
    std::vector<std::string> keys;
  };
  // One object found for a name, with its component lookups kept while its components and ancestors
  // stay the same.
  struct Target {
    Ref<GameObject> object;
    std::uint64_t id = 0;
    // The path last written (as JSON text).
    std::string path;
    // The object and its ancestors, each followed by its components, with their ids, when the lookups
    // below were made: while they stay the same, so do the lookups.
    std::vector<std::pair<const Object*, std::uint64_t>> chain;
    const RectTransform* rect = nullptr;  // on a UI element under a canvas
    const Collider* collider = nullptr;
    // For a UI element: the layout components of the chain (rectangles, canvases, scalers), and the
    // screen rectangle last found with the layout inputs it came from, so it is worked out again only
    // when one of them changed.
    std::vector<Component*> layout;
    std::string layoutKey;
    UiRect screenRect;
    std::vector<ComponentState> components;
  };
  struct Entry {
    std::string name;
    std::vector<Target> targets;
  };

  void resolve(const Scene& scene);
  static void refreshLookups(Target& target, const GameObject& object);
  static void appendLayoutKey(std::string& out, const Target& target, const GameObject& object);
  static UiRect screenRectOf(Target& target, const GameObject& object, std::string& scratch);
  void writeTarget(std::string& out, Target& target, const GameObject& object);
  void writeComponents(std::string& out, Target& target, const GameObject& object);

  std::vector<Entry> entries_;
  bool resolved_ = false;
  WatchedFields fields_ = WatchedFields::All;
  // The main camera's matrices for this line (screen points of 3D objects).
  const Camera* camera_ = nullptr;
  Mat4 view_{1.0f};
  Mat4 projection_{1.0f};
  std::string key_;  // scratch
};

}  // namespace dw
