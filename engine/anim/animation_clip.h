#pragma once
// AnimationClip: keyframed local transforms of named joints, blend-shape weights, root motion and
// events over a fixed length. Keys are sampled with linear interpolation; rotations are keyed as
// Euler angles in degrees and blended component-wise between neighbouring keys.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace dw {

/// One key of a 3-vector curve (position, Euler rotation or scale).
struct Vec3Key {
  float time = 0;
  Vec3 value{0};
};

/// One key of a number curve (a blend-shape weight).
struct FloatKey {
  float time = 0;
  float value = 0;
};

/// A 3-vector curve; empty means "not animated".
struct Vec3Curve {
  std::vector<Vec3Key> keys;
  /// True when the curve has keys.
  bool animated() const { return !keys.empty(); }
  /// Value at `time`: held before the first and after the last key, linear in between.
  Vec3 sample(float time) const;
};

/// The curves of one joint, a path of names below the animator's object ("Body/Head").
struct JointTrack {
  std::string joint;
  Vec3Curve position;
  Vec3Curve rotation;  // Euler degrees
  Vec3Curve scale;
};

/// The weight curve of one blend shape on a mesh object below the animator.
struct BlendShapeTrack {
  std::string mesh;
  int index = 0;
  std::vector<FloatKey> keys;
  /// Weight at `time`: held outside the keys, linear in between.
  float sample(float time) const;
};

/// A named method called on the animator's object when playback passes `time`.
struct AnimationEvent {
  float time = 0;
  std::string method;
};

/// Placement of the root at one moment of a clip (position and rotation in the animator's space).
struct RootPose {
  Vec3 position{0};
  Quat rotation = math::identity();
};

/// Motion of the root between two moments: a displacement measured in the root's axes at the
/// earlier moment, and the turn made since.
struct RootDelta {
  Vec3 position{0};
  Quat rotation = math::identity();
  /// This motion followed by `next`.
  RootDelta then(const RootDelta& next) const;
};

class AnimationClip {
 public:
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<JointTrack> tracks;
  std::vector<BlendShapeTrack> blendShapes;
  std::vector<AnimationEvent> events;  // sorted by time
  /// Root motion curves (position and Euler rotation); empty when the clip moves nothing.
  Vec3Curve rootPosition;
  Vec3Curve rootRotation;

  /// Clip time of a normalised time (1 = one full length): wraps when looping, else clamps.
  float clipTime(float normalizedTime) const;
  /// True when the clip carries root motion.
  bool hasRootMotion() const { return rootPosition.animated() || rootRotation.animated(); }
  /// Root placement at clip time `time`.
  RootPose rootAt(float time) const;
  /// Root motion while normalised time runs from `from` to `to` (to >= from), counting every
  /// wrap of a looping clip.
  RootDelta rootMotion(float from, float to) const;
  /// Events passed while normalised time runs from `from` to `to`, in the order they are reached
  /// (a looping clip passes an event once per loop). An event exactly at `from` counts only when
  /// `includeStart` (the first step of a state).
  std::vector<const AnimationEvent*> eventsPassed(float from, float to, bool includeStart) const;
};

}  // namespace dw
