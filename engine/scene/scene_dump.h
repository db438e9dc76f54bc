#pragma once
// Scene dump: the whole scene as JSON, so runs can be compared from outside byte for byte.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace dw {

class Scene;
class Component;
struct FieldInfo;

/// {"frame", "time", "objects": [...]}: every object in scene order (inactive ones too) with path,
/// name, tag, layer, activeInHierarchy, world position, world Euler angles, local scale and its
/// components (type, enabled, every reflected field). Numbers are rounded to 4 decimals; references
/// are written as object paths, enums by name, colours as [r, g, b, a].
nlohmann::ordered_json dumpScene(const Scene& scene, std::uint64_t frame, double time);
/// The dump as text, indented by two spaces, ending with a newline.
std::string dumpSceneText(const Scene& scene, std::uint64_t frame, double time);
/// A hash of what a player can see change from frame to frame: every object in scene order with its
/// name, active flag, child count and local position, rotation and scale (rounded to 4 decimals).
/// Components are left out, so a template gaining a data component keeps its hashes.
std::uint32_t sceneStateHash(const Scene& scene);
/// The current value of one reflected field of a component, as the dump writes it.
nlohmann::ordered_json dumpField(const FieldInfo& field, Component& component);

}  // namespace dw
