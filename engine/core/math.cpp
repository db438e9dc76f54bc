/*
 * Builds, converts and blends rotations, and supplies the angle, interpolation and vector helpers
 * around them. Public angles are in degrees and become radians only around the glm and
 * trigonometric calls. The functions keep no state; the caller of smoothDamp holds the velocity
 * and passes it back on each call. Some build on others: deltaAngle on wrap180 and that on
 * wrap360, rotateTowards on angleBetween and slerp.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace dw::math {

Quat angleAxis(float degrees, Vec3 axis) {
  const float len = glm::length(axis);
  if (len <= 0.0f) return identity();
  return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quat fromEuler(Vec3 d) {
  const Quat qx = glm::angleAxis(d.x * kDeg2Rad, kRight);
  const Quat qy = glm::angleAxis(d.y * kDeg2Rad, kUp);
  const Quat qz = glm::angleAxis(d.z * kDeg2Rad, kForward);
  return qy * qx * qz;
}

float wrap360(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  // fmod keeps the sign of its input, so -90 stays -90 and needs 360 added to give 270.
  if (r < 0) r += 360.0f;
  // A tiny negative such as -1e-8 rounds to exactly 360 when 360 is added; this brings it back to
  // 0.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

float wrap180(float degrees) {
  float r = wrap360(degrees);
  if (r > 180.0f) r -= 360.0f;
  return r;
}

// From 350 to 10 the raw difference of -340 wraps to 20, the short way across zero.
float deltaAngle(float a, float b) { return wrap180(b - a); }

Vec3 toEuler(Quat q) {
  // The matrix of qy*qx*qz: m[2][1] (row 1 of column 2 in glm's column-major) holds -sin(x).
  q = glm::normalize(q);
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  const float sinX = 2.0f * (w * x - y * z);
  Vec3 e;
  // Within about 0.26 degrees of the pole, the atan2 arguments for y and z in the other branch
  // approach zero, so only their combined turn can be read: x = 90, y = 30, z = 10 comes back as y
  // = 20, z = 0.
  if (std::fabs(sinX) > 0.99999f) {
    // Looking straight up or down: fold z into y.
    e.x = std::copysign(90.0f, sinX);
    e.y = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * kRad2Deg;
    e.z = 0.0f;
  } else {
    e.x = std::asin(sinX) * kRad2Deg;
    e.y = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRad2Deg;
    e.z = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRad2Deg;
  }
  return {wrap360(e.x), wrap360(e.y), wrap360(e.z)};
}

Vec3 cross(Vec3 a, Vec3 b) { return glm::cross(a, b); }

Quat lookRotation(Vec3 direction, Vec3 up) {
  const float len = glm::length(direction);
  if (len < 1e-6f) return identity();
  const Vec3 f = direction / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Looking along up: any right vector perpendicular to f will do.
    r = glm::cross(std::fabs(f.x) < 0.9f ? kRight : kForward, f);
    // The second cross leaves the part of the chosen axis that is perpendicular to f: looking
    // straight up, kRight gives kForward and then kRight again.
    r = glm::cross(f, r);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

Quat nlerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  // q and -q are the same rotation; flipping b when the dot is negative takes the shorter arc.
  if (glm::dot(a, b) < 0.0f) b = -b;
  Quat r(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
  return glm::normalize(r);
}

Quat slerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  if (glm::dot(a, b) < 0.0f) b = -b;
  return glm::normalize(glm::slerp(a, b, t));
}

float angleBetween(Quat a, Quat b) {
  // Rounding can push the dot above 1, where acos gives NaN.
  const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return 2.0f * std::acos(d) * kRad2Deg;
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
  const float a = angleBetween(from, to);
  // Equal rotations would divide by zero below. Rotations 90 degrees apart with maxDegrees 30
  // blend by 1/3.
  if (a <= 0.0f) return to;
  return slerp(from, to, std::min(1.0f, maxDegrees / a));
}

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * clamp01(t); }
Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }
Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
Color lerp(const Color& a, const Color& b, float t) {
  t = clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + std::copysign(maxDelta, target - current);
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
  const Vec3 d = target - current;
  const float len = glm::length(d);
  if (len <= maxDelta || len == 0.0f) return target;
  return current + d / len * maxDelta;
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates exp(-x) without calling exp: smoothTime 0.2 and deltaTime 0.1 give x = 1 and a
  // decay of 0.368.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  const float originalTarget = target;
  const float maxChange = maxSpeed * smoothTime;
  // Caps the gap the spring acts on, so a far target pulls no harder than one maxSpeed *
  // smoothTime away; originalTarget keeps the real one for the check below.
  change = std::clamp(change, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float result = target + (change + temp) * decay;
  // Never overshoot the target.
  if ((originalTarget - current > 0.0f) == (result > originalTarget)) {
    result = originalTarget;
    velocity = deltaTime > 0 ? (result - originalTarget) / deltaTime : 0.0f;
  }
  return result;
}

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  return {smoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime, maxSpeed),
          smoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime, maxSpeed),
          smoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime, maxSpeed)};
}

float angle(Vec3 from, Vec3 to) {
  const float d = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (d < 1e-15f) return 0.0f;
  const float c = std::clamp(glm::dot(from, to) / d, -1.0f, 1.0f);
  return std::acos(c) * kRad2Deg;
}

float signedAngle(Vec3 from, Vec3 to, Vec3 axis) {
  const float a = angle(from, to);
  const float s = glm::dot(axis, glm::cross(from, to));
  return s < 0 ? -a : a;
}

Vec3 normalizeSafe(Vec3 v) {
  const float l = glm::length(v);
  return l > 1e-12f ? v / l : Vec3(0);
}
Vec2 normalizeSafe(Vec2 v) {
  const float l = glm::length(v);
  return l > 1e-12f ? v / l : Vec2(0);
}

// Scaling the rotation's columns equals rotation * scale, so a point is scaled along its own axes
// before it turns and moves.
Mat4 trs(Vec3 position, Quat rotation, Vec3 scale) {
  Mat4 m = glm::mat4_cast(rotation);
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(position, 1.0f);
  return m;
}

}  // namespace dw::math
