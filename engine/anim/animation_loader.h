#pragma once
// Loading and checking animation assets: "animations/Dog" names assets/animations/Dog.json. Each file
// is parsed once and cached; every problem is reported as "file: /json/pointer: message" and a bad
// file never crashes the game (an animator that names it simply stands still).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"

namespace dw {

/// File of a resource path: "animations/Dog" -> "animations/Dog.json" (a ".json" ending is kept).
std::string animationAssetFile(std::string_view resourcePath);

/// Parses the text of an animation asset. `file` names it in messages. Appends every problem to
/// `errors` and returns nullptr when there was any.
std::shared_ptr<const AnimatorController> parseAnimatorController(std::string_view text, std::string_view file,
                                                                  std::vector<std::string>& errors);

/// The controller at a resource path, parsed on first use and cached (failures too). On failure
/// returns nullptr and, when `errors` is given, copies the problems there.
std::shared_ptr<const AnimatorController> loadAnimatorController(std::string_view resourcePath,
                                                                 std::vector<std::string>* errors = nullptr);

/// Reads the asset at a resource path again (it was edited); when it parses, it replaces the cached
/// one and is returned. Otherwise returns nullptr with the problems in `errors`, and the cache keeps
/// the version it had.
std::shared_ptr<const AnimatorController> reloadAnimatorController(std::string_view resourcePath,
                                                                   std::vector<std::string>& errors);

/// Every problem of one animation asset (empty when it is sound).
std::vector<std::string> validateAnimationAsset(std::string_view resourcePath);

/// Every problem of every .json file below an assets folder (default "animations"), in path order.
std::vector<std::string> validateAnimationAssets(std::string_view folder = "animations");

/// Forgets every cached controller (tests, and reloading edited assets).
void clearAnimatorControllerCache();

}  // namespace dw
