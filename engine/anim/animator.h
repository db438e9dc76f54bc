#pragma once
// Animator: plays an animation asset (animations/<Name>.json) on the joints below its object. Game code
// sets parameters; every frame the Animation subsystem advances it: the state machine takes a
// transition when its conditions hold, cross-fades blend the two states' poses, clips write the local
// transforms of their joints and the blend-shape weights of their meshes, passed events call methods
// on this object, and root motion either reaches components that take it (onAnimatorMove) or, with
// applyRootMotion, moves the object.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/action.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace dw {

class BlendShapes;
class GameObject;

class Animator : public Component {
 public:
  /// Resource path of the animation asset ("animations/Dog").
  std::string controller;
  /// Playback speed: 1 normal, 0 freezes the pose (negative values count as 0).
  float speed = 1;
  /// Without a component that takes root motion itself, move and turn the object by it.
  bool applyRootMotion = false;
  /// Read-only mirrors for scene dumps: the current state and "name=value" of every parameter.
  std::string state;
  std::vector<std::string> parameters;

  /// Observers of every animator: a bool parameter turned on or a trigger set (with the parameter's id),
  /// and an animation event passed (with its method name). For listeners such as sound cues.
  inline static Action<Animator&, std::int32_t> parameterRaised;
  inline static Action<Animator&, const std::string&> eventPassed;

  /// The id of a parameter name, stable across runs (compute it once, use it every frame).
  static std::int32_t idOf(std::string_view name) { return parameterId(name); }

  /// Parameters by name or id. Unknown names and mismatched types log a warning once and are ignored.
  void setBool(std::string_view name, bool value) { setBool(idOf(name), value); }
  void setBool(std::int32_t id, bool value);
  bool getBool(std::string_view name) const { return getBool(idOf(name)); }
  bool getBool(std::int32_t id) const;
  void setFloat(std::string_view name, float value) { setFloat(idOf(name), value); }
  void setFloat(std::int32_t id, float value);
  /// Moves the float towards `value` like a critically damped spring with smoothing time `dampTime`
  /// over a step of `deltaTime` seconds.
  void setFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    setFloat(idOf(name), value, dampTime, deltaTime);
  }
  void setFloat(std::int32_t id, float value, float dampTime, float deltaTime);
  float getFloat(std::string_view name) const { return getFloat(idOf(name)); }
  float getFloat(std::int32_t id) const;
  void setInteger(std::string_view name, int value) { setInteger(idOf(name), value); }
  void setInteger(std::int32_t id, int value);
  int getInteger(std::string_view name) const { return getInteger(idOf(name)); }
  int getInteger(std::int32_t id) const;
  /// A trigger stays set until a transition uses it or it is reset.
  void setTrigger(std::string_view name) { setTrigger(idOf(name)); }
  void setTrigger(std::int32_t id);
  void resetTrigger(std::string_view name) { resetTrigger(idOf(name)); }
  void resetTrigger(std::int32_t id);
  /// True when the asset defines a parameter of this name.
  bool hasParameter(std::string_view name) const;

  /// Uses an already loaded controller (tests and tools); `controller` takes its path.
  void setController(std::shared_ptr<const AnimatorController> asset);
  /// Swaps in an edited version of the controller it plays (live reload): parameters keep their values
  /// and the current state carries on where the new asset has ones of the same name and type.
  void replaceController(std::shared_ptr<const AnimatorController> asset);
  /// The loaded controller, or nullptr when the path names no sound asset.
  const AnimatorController* controllerAsset() const;

  /// Advances by `deltaTime` seconds of game time; the Animation subsystem calls it every frame.
  void advance(float deltaTime);

  /// Name of the current state ("" without a controller); during a cross-fade, the state faded from.
  const std::string& currentStateName() const;
  /// Name of the state being faded to, or "" when no cross-fade runs.
  const std::string& nextStateName() const;
  /// True during a cross-fade.
  bool isInTransition() const { return next_.state >= 0; }
  /// Normalised time of the current state (1 per length played).
  float normalizedTime() const { return current_.normalizedTime; }

  /// World displacement the clips made in the last advance.
  Vec3 deltaPosition() const { return deltaPosition_; }
  /// Turn the clips made in the last advance, in the object's own axes.
  Quat deltaRotation() const { return deltaRotation_; }
  /// The object's position moved by this frame's root motion.
  Vec3 rootPosition() const;
  /// The object's current rotation turned by this frame's root motion.
  Quat rootRotation() const;
  /// Moves and turns the object by this frame's root motion (what applyRootMotion does).
  void applyRootMotionNow();

 private:
  struct ParameterValue {
    float number = 0;  // float, and bool/trigger as 0/1
    int integer = 0;
    float velocity = 0;  // damping state
  };
  struct Playing {
    int state = -1;
    float normalizedTime = 0;
    bool fresh = true;  // not advanced yet: an event at time 0 still fires
  };
  struct JointBinding {
    Ref<GameObject> joint;
    Vec3 restPosition{0};
    Quat restRotation = math::identity();
    Vec3 restScale{1};
    bool position = false, rotation = false, scale = false;  // channels some clip animates
  };
  struct ShapeBinding {
    Ref<BlendShapes> store;
    int index = 0;
    float rest = 0;
  };

  struct WeightedRoot {
    RootDelta delta;
    float weight = 0;
  };
  // Weighted sum of rotations, kept in one hemisphere so that opposite signs of the same turn add up.
  // Inline: called for every animated joint every frame.
  struct RotationSum {
    Vec4 sum{0};
    // glm's dot, negation (0 - v) and sums, written out on the four floats: kept in registers instead
    // of going through memory as a Quat and a Vec4.
    void add(Quat q, float weight) {
      float x = q.x, y = q.y, z = q.z, w = q.w;
      if ((x * sum.x + y * sum.y) + (z * sum.z + w * sum.w) < 0) {
        x = 0.0f - x;
        y = 0.0f - y;
        z = 0.0f - z;
        w = 0.0f - w;
      }
      sum.x = sum.x + x * weight;
      sum.y = sum.y + y * weight;
      sum.z = sum.z + z * weight;
      sum.w = sum.w + w * weight;
    }
    Quat result() const {
      const float len = glm::length(sum);
      if (len <= 1e-8f) return math::identity();
      const Vec4 n = sum / len;
      return Quat(n.w, n.x, n.y, n.z);
    }
  };
  // One joint's share of the pose being blended.
  struct PoseSum {
    Vec3 position{0};
    RotationSum rotation;
    Vec3 scale{0};
    float positionWeight = 0, rotationWeight = 0, scaleWeight = 0;
  };

  bool ensureLoaded() const;
  void resetPlayback() const;
  void bind();
  ParameterValue* slot(std::int32_t id, unsigned types, const char* what) const;
  void setNumber(ParameterValue& v, float number);
  void parameterChanged(const ParameterValue& v);
  std::string parameterText(std::size_t index) const;
  void warnOnce(std::int32_t id, const std::string& message) const;
  bool conditionsHold(const TransitionDef& t) const;
  bool exitTimeReached(const TransitionDef& t, float before, float after) const;
  float blendValue(const StateDef& s) const;
  void step(Playing& p, float seconds, float weight, std::vector<WeightedRoot>& root,
            std::vector<const AnimationEvent*>& events);
  void takeTransitions(float before, float after);
  void writePose();
  void refreshMirrors();

  mutable std::shared_ptr<const AnimatorController> asset_;
  mutable std::string loadedPath_;
  mutable bool loadTried_ = false;
  mutable std::vector<ParameterValue> values_;
  mutable std::vector<std::int32_t> warned_;
  mutable Playing current_;
  mutable Playing next_;
  mutable float fadeElapsed_ = 0;
  mutable float fadeDuration_ = 0;
  mutable bool mirrorsDirty_ = true;  // the state's and every parameter's text
  std::vector<std::size_t> dirtyParameters_;  // else these parameters' texts
  std::string writtenState_;                   // the mirrors as last written
  std::vector<std::string> writtenParameters_;
  mutable bool bound_ = false;  // joints found (reset with the controller)
  std::vector<JointBinding> joints_;
  std::vector<ShapeBinding> shapes_;
  std::vector<std::vector<int>> trackJoint_;  // [clip][track] -> joints_ index or -1
  std::vector<std::vector<int>> trackShape_;  // [clip][blend-shape track] -> shapes_ index or -1
  std::vector<ClipWeight> weightsScratch_;
  std::vector<PoseSum> poseSums_;
  std::vector<float> shapeSums_, shapeWeights_;
  Vec3 deltaPosition_{0};
  Quat deltaRotation_ = math::identity();
};

}  // namespace dw
