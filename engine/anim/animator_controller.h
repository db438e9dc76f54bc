#pragma once
// AnimatorController: the parsed form of one animation asset (assets/animations/<Name>.json), shared
// by every Animator that names it. docs/animation.md describes the format in full; in short:
//
// {
//   "parameters": [ {"name": "Walk", "type": "bool", "default": false},     // bool | float | int | trigger
//                   {"name": "Blend", "type": "float", "default": 0} ],
//   "clips": [ {
//       "name": "Walk", "length": 1.0, "loop": true,
//       "tracks": [ {"joint": "Body/LegL",                                     // path below the animator
//                    "position": [[0, [0, 0, 0]], [0.5, [0, 0.1, 0]]],        // [time, value] keys
//                    "rotation": [[0, [0, 0, 0]], [0.5, [20, 0, 0]]],         // Euler degrees
//                    "scale":    [[0, [1, 1, 1]]]} ],
//       "root": {"position": [[0, [0, 0, 0]], [1, [0, 0, 1]]],                // root motion (optional)
//                "rotation": [[0, [0, 0, 0]], [1, [0, 90, 0]]]},
//       "blendShapes": [ {"mesh": "Body/Face", "index": 0, "keys": [[0, 0], [1, 100]]} ],
//       "events": [ {"time": 0.5, "method": "DogTurnLeft"} ] } ],
//   "states": [ {"name": "Idle", "clip": "Idle", "speed": 1},
//               {"name": "Move", "blendTree": {"parameter": "Blend",
//                   "children": [{"clip": "Idle", "threshold": 0}, {"clip": "Walk", "threshold": 1}]}} ],
//   "transitions": [ {"from": "Idle", "to": "Move",                             // "from": "any" too
//                     "conditions": [{"parameter": "Walk", "mode": "true"}],    // true false greater less
//                     "exitTime": 0.9, "duration": 0.25} ],                     // equals notEquals trigger
//   "defaultState": "Idle",
//   "rootMotion": true,        // root tracks move the object (default true)
//   "rootJoint": "Hips"        // optional: this joint's track is the root motion instead of a pose
// }
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace dw {

/// Stable id of a parameter name (32-bit FNV-1a), the same in every run and on every machine.
std::int32_t parameterId(std::string_view name);

/// The kinds of animator parameters.
enum class ParameterType { Bool, Float, Int, Trigger };

/// A parameter with its default value (bools and triggers use `number` 0 or 1).
struct ParameterDef {
  std::string name;
  std::int32_t id = 0;  // parameterId(name)
  ParameterType type = ParameterType::Bool;
  float number = 0;  // default for float and bool/trigger (0/1)
  int integer = 0;   // default for int
};

/// What a transition condition asks of its parameter.
enum class ConditionMode { True, False, Greater, Less, Equals, NotEquals, Trigger };

/// One condition of a transition; all conditions of a transition must hold.
struct Condition {
  int parameter = 0;  // index into AnimatorController::parameters
  ConditionMode mode = ConditionMode::True;
  float threshold = 0;
};

/// One child of a 1D blend tree.
struct BlendChild {
  int clip = 0;  // index into AnimatorController::clips
  float threshold = 0;
};

/// A state plays one clip, or a 1D blend tree of clips weighted by a float parameter.
struct StateDef {
  std::string name;
  int clip = -1;                     // the clip, or -1 for a blend tree
  int blendParameter = -1;           // float parameter of the blend tree
  std::vector<BlendChild> children;  // sorted by threshold
  float speed = 1;
  /// True for a blend tree state.
  bool isBlendTree() const { return clip < 0; }
};

/// A transition from a state (or from any state, `from` = -1) to another state.
struct TransitionDef {
  int from = -1;
  int to = 0;
  std::vector<Condition> conditions;
  bool hasExitTime = false;
  float exitTime = 0;  // normalised time of the source state
  float duration = 0;  // cross-fade seconds
};

/// One weighted clip of a state's blend.
struct ClipWeight {
  int clip = 0;
  float weight = 0;
};

class AnimatorController {
 public:
  /// Resource path it was loaded from ("animations/Dog").
  std::string path;
  std::vector<ParameterDef> parameters;
  std::vector<AnimationClip> clips;
  std::vector<StateDef> states;
  std::vector<TransitionDef> transitions;  // "any" transitions are checked first, then in file order
  int defaultState = 0;
  bool rootMotion = true;
  std::string rootJoint;

  /// Index of the parameter with this id, or -1.
  int parameterIndex(std::int32_t id) const;
  /// Index of the state with this name, or -1.
  int stateIndex(std::string_view name) const;
  /// Index of the clip with this name, or -1.
  int clipIndex(std::string_view name) const;
  /// Clip weights of a state for a blend value (a clip state: its clip at weight 1).
  void weightsOf(const StateDef& state, float blendValue, std::vector<ClipWeight>& out) const;
  /// Length in seconds of a state at these weights (a blend tree: the weighted mean of its clips).
  float lengthOf(const std::vector<ClipWeight>& weights) const;
  /// True when every clip of the state loops.
  bool loops(const StateDef& state) const;
  /// Builds the parameter lookup; called once parsing is done.
  void finish();

 private:
  std::unordered_map<std::int32_t, int> parameterById_;
};

}  // namespace dw
