#pragma once
// Math conventions of the engine. Space is left-handed: +x right, +y up, +z forward. Euler angles are
// in degrees and a rotation from Euler (x, y, z) turns about z first, then x, then y (q = qy * qx * qz).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace dw {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// An RGBA colour with components in [0, 1].
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};

/// Identity rotation.
inline Quat identity() { return Quat(1, 0, 0, 0); }
/// Rotation of `degrees` about `axis` (normalised here).
Quat angleAxis(float degrees, Vec3 axis);
/// Rotation from Euler angles in degrees: z first, then x, then y.
Quat fromEuler(Vec3 degrees);
/// Euler angles in degrees, each in [0, 360), that rebuild `q` with fromEuler.
Vec3 toEuler(Quat q);
/// Rotation whose forward (+z) points along `direction` with world up; identity for a zero direction.
Quat lookRotation(Vec3 direction, Vec3 up = kUp);
/// Shortest-way normalised linear blend; t is clamped to [0, 1].
Quat nlerp(Quat a, Quat b, float t);
/// Spherical interpolation with t clamped to [0, 1], the shortest way.
Quat slerp(Quat a, Quat b, float t);
/// Angle in degrees between two rotations.
float angleBetween(Quat a, Quat b);
/// Rotates `from` towards `to` by at most `maxDegrees`.
Quat rotateTowards(Quat from, Quat to, float maxDegrees);
/// Wraps an angle in degrees into [0, 360).
float wrap360(float degrees);
/// Wraps an angle in degrees into (-180, 180].
float wrap180(float degrees);
/// Shortest signed difference b - a in degrees, in (-180, 180].
float deltaAngle(float a, float b);
/// Linear blend with t clamped to [0, 1].
float lerp(float a, float b, float t);
Vec2 lerp(Vec2 a, Vec2 b, float t);
Vec3 lerp(Vec3 a, Vec3 b, float t);
Color lerp(const Color& a, const Color& b, float t);
/// Unclamped linear blend.
Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t);
/// Moves `current` towards `target` by at most `maxDelta`.
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
/// Critically damped spring towards `target`; `velocity` carries state between calls.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = 1e30f);
/// Clamps to [0, 1].
float clamp01(float v);
/// Unsigned angle in degrees between two directions (0 for a zero vector).
float angle(Vec3 from, Vec3 to);
/// Signed angle in degrees from `from` to `to` about `axis` (left-handed: clockwise seen from +axis).
float signedAngle(Vec3 from, Vec3 to, Vec3 axis);
/// Length-safe normalisation: a zero vector stays zero.
Vec3 normalizeSafe(Vec3 v);
Vec2 normalizeSafe(Vec2 v);
/// Left-handed cross product as the engine uses it (x = right, y = up, z = forward: cross(up, forward) = right).
Vec3 cross(Vec3 a, Vec3 b);
/// Rotates a vector by a rotation.
inline Vec3 rotate(Quat q, Vec3 v) { return q * v; }
/// Translation * rotation * scale matrix.
Mat4 trs(Vec3 position, Quat rotation, Vec3 scale);

}  // namespace math
}  // namespace dw
