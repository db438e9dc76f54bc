/*
 * Computes easing curves from closed formulas and finds them by name. applyEase settles both ends
 * itself and passes only the times between them to evaluate, so a formula may be slightly off at 0
 * or 1. Many curves come from one shape: the ease-out is the ease-in turned about the middle, and
 * the in-out form squeezes one of them into either half. Nothing is stored between calls. A new
 * curve needs an enumerator, a case in evaluate and a row in the name table.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/math.h"

namespace dw {
namespace {

constexpr float kHalfPi = math::kPi / 2.0f;
// With this value InBack dips to about -0.1 near t = 0.42 before it rises.
constexpr float kBackOvershoot = 1.70158f;
// The in-out form halves the height of its curve, so it needs a larger factor to dip by about the
// same 0.1.
constexpr float kBackOvershootInOut = kBackOvershoot * 1.525f;

// Expects n of at least 1; anything lower also returns t.
float power(float t, int n) {
  float r = t;
  for (int i = 1; i < n; ++i) r *= t;
  return r;
}

// Ease-in of degree n, and its mirrored ease-out and combined in-out forms.
float inPower(float t, int n) { return power(t, n); }
float outPower(float t, int n) { return 1.0f - power(1.0f - t, n); }
// The halves meet at 0.5. For n = 2, t = 0.25 gives 0.5 * 0.25 = 0.125 and t = 0.75 gives 1 -
// 0.125 = 0.875.
float inOutPower(float t, int n) {
  return t < 0.5f ? 0.5f * power(2.0f * t, n) : 1.0f - 0.5f * power(2.0f - 2.0f * t, n);
}

float outBounce(float t) {
  // Four parabolic hops of shrinking height.
  constexpr float k = 7.5625f;
  // k is d squared, so the first parabola reaches exactly 1 at t = 1 / d, where the next hop
  // starts.
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return k * t * t;
  if (t < 2.0f / d) {
    // Moves t to the middle of the hop, its lowest point. At both ends t is 0.5 / d away, which
    // adds 0.25 to 0.75 and so joins the neighbours at 1.
    t -= 1.5f / d;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return k * t * t + 0.984375f;
}

float evaluate(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return 0.5f * (1.0f - std::cos(t * math::kPi));
    case Ease::InQuad: return inPower(t, 2);
    case Ease::OutQuad: return outPower(t, 2);
    case Ease::InOutQuad: return inOutPower(t, 2);
    case Ease::InCubic: return inPower(t, 3);
    case Ease::OutCubic: return outPower(t, 3);
    case Ease::InOutCubic: return inOutPower(t, 3);
    case Ease::InQuart: return inPower(t, 4);
    case Ease::OutQuart: return outPower(t, 4);
    case Ease::InOutQuart: return inOutPower(t, 4);
    case Ease::InQuint: return inPower(t, 5);
    case Ease::OutQuint: return outPower(t, 5);
    case Ease::InOutQuint: return inOutPower(t, 5);
    // Gives about 0.001 rather than 0 at the start, which applyEase covers.
    case Ease::InExpo: return std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo: return 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f) : 1.0f - 0.5f * std::exp2(10.0f - 20.0f * t);
    // The max keeps a negative number from the root, which would return NaN.
    case Ease::InCirc: return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
    case Ease::OutCirc: return std::sqrt(std::max(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f)));
    case Ease::InOutCirc: {
      // Twice the distance to the nearer end, so one formula serves both halves: t = 0.75 gives u
      // = 0.5, half = 0.067 and a result of 0.933.
      const float u = t < 0.5f ? 2.0f * t : 2.0f - 2.0f * t;
      const float half = 0.5f * (1.0f - std::sqrt(std::max(0.0f, 1.0f - u * u)));
      return t < 0.5f ? half : 1.0f - half;
    }
    case Ease::InBack: return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return 1.0f + u * u * ((kBackOvershoot + 1.0f) * u + kBackOvershoot);
    }
    case Ease::InOutBack: {
      constexpr float s = kBackOvershootInOut;
      if (t < 0.5f) {
        const float u = 2.0f * t;
        return 0.5f * u * u * ((s + 1.0f) * u - s);
      }
      // Runs from -1 to 0 over the second half; at -1 the result is 0.5, where the first half
      // ended.
      const float u = 2.0f * t - 2.0f;
      return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::InElastic:
      // A sine with a period of 0.3 in t, under a factor that doubles with every tenth of the
      // time. At t = 1 the sine is -1, so the curve lands on 1.
      return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * (2.0f * math::kPi / 3.0f));
    case Ease::OutElastic:
      return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * (2.0f * math::kPi / 3.0f)) + 1.0f;
    case Ease::InOutElastic: {
      // At t = 0.5 the wave is -1 and both branches give 0.5, so they join without a jump.
      const float wave = std::sin((20.0f * t - 11.125f) * (2.0f * math::kPi / 4.5f));
      return t < 0.5f ? -0.5f * std::exp2(20.0f * t - 10.0f) * wave
                      : 0.5f * std::exp2(10.0f - 20.0f * t) * wave + 1.0f;
    }
    case Ease::InBounce: return 1.0f - outBounce(1.0f - t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? 0.5f * (1.0f - outBounce(1.0f - 2.0f * t)) : 0.5f * (1.0f + outBounce(2.0f * t - 1.0f));
  }
  // Reached only by a value that is no enumerator, which then moves linearly.
  return t;
}

struct NamedEase {
  std::string_view name;
  Ease ease;
};

// Linear plus ten families of three. The size is fixed by hand: a row too many fails to compile,
// but a row too few leaves an entry with an empty name.
constexpr std::array<NamedEase, 31> kNames{{
    {"Linear", Ease::Linear},
    {"InSine", Ease::InSine}, {"OutSine", Ease::OutSine}, {"InOutSine", Ease::InOutSine},
    {"InQuad", Ease::InQuad}, {"OutQuad", Ease::OutQuad}, {"InOutQuad", Ease::InOutQuad},
    {"InCubic", Ease::InCubic}, {"OutCubic", Ease::OutCubic}, {"InOutCubic", Ease::InOutCubic},
    {"InQuart", Ease::InQuart}, {"OutQuart", Ease::OutQuart}, {"InOutQuart", Ease::InOutQuart},
    {"InQuint", Ease::InQuint}, {"OutQuint", Ease::OutQuint}, {"InOutQuint", Ease::InOutQuint},
    {"InExpo", Ease::InExpo}, {"OutExpo", Ease::OutExpo}, {"InOutExpo", Ease::InOutExpo},
    {"InCirc", Ease::InCirc}, {"OutCirc", Ease::OutCirc}, {"InOutCirc", Ease::InOutCirc},
    {"InBack", Ease::InBack}, {"OutBack", Ease::OutBack}, {"InOutBack", Ease::InOutBack},
    {"InElastic", Ease::InElastic}, {"OutElastic", Ease::OutElastic}, {"InOutElastic", Ease::InOutElastic},
    {"InBounce", Ease::InBounce}, {"OutBounce", Ease::OutBounce}, {"InOutBounce", Ease::InOutBounce},
}};

}  // namespace

float applyEase(Ease ease, float t) {
  // The end points are exact for every curve, whatever rounding the formulas carry.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return evaluate(ease, t);
}

// The match is exact, including case: "outQuad" finds nothing.
std::optional<Ease> easeFromName(std::string_view name) {
  for (const NamedEase& n : kNames) {
    if (n.name == name) return n.ease;
  }
  return std::nullopt;
}

}  // namespace dw
