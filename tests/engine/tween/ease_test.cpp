/*
 * Checks the easing curves as plain functions of progress from 0 to 1. One table holds each curve
 * with its name and its value at the middle, and most tests walk that table, so a new curve is
 * covered by adding a row. The In and Out pairs are listed apart, in the mirror test, and need
 * their own entry there.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <string>

namespace dw {
namespace {

struct EaseCase {
  std::string name;
  Ease ease;
  float half;  // value at t = 0.5
};

// An In value and its Out value add up to 1, as with InQuad 0.25 and OutQuad 0.75, and the InOut
// curves pass 0.5. Back and Elastic leave the range 0 to 1 on purpose, so results must not be
// clamped.
const EaseCase kCases[] = {
    {"Linear", Ease::Linear, 0.5f},
    {"InSine", Ease::InSine, 0.2928932f},      {"OutSine", Ease::OutSine, 0.7071068f},
    {"InOutSine", Ease::InOutSine, 0.5f},      {"InQuad", Ease::InQuad, 0.25f},
    {"OutQuad", Ease::OutQuad, 0.75f},         {"InOutQuad", Ease::InOutQuad, 0.5f},
    {"InCubic", Ease::InCubic, 0.125f},        {"OutCubic", Ease::OutCubic, 0.875f},
    {"InOutCubic", Ease::InOutCubic, 0.5f},    {"InQuart", Ease::InQuart, 0.0625f},
    {"OutQuart", Ease::OutQuart, 0.9375f},     {"InOutQuart", Ease::InOutQuart, 0.5f},
    {"InQuint", Ease::InQuint, 0.03125f},      {"OutQuint", Ease::OutQuint, 0.96875f},
    {"InOutQuint", Ease::InOutQuint, 0.5f},    {"InExpo", Ease::InExpo, 0.03125f},
    {"OutExpo", Ease::OutExpo, 0.96875f},      {"InOutExpo", Ease::InOutExpo, 0.5f},
    {"InCirc", Ease::InCirc, 0.1339746f},      {"OutCirc", Ease::OutCirc, 0.8660254f},
    {"InOutCirc", Ease::InOutCirc, 0.5f},      {"InBack", Ease::InBack, -0.0876975f},
    {"OutBack", Ease::OutBack, 1.0876975f},    {"InOutBack", Ease::InOutBack, 0.5f},
    {"InElastic", Ease::InElastic, -0.015625f}, {"OutElastic", Ease::OutElastic, 1.015625f},
    {"InOutElastic", Ease::InOutElastic, 0.5f}, {"InBounce", Ease::InBounce, 0.234375f},
    {"OutBounce", Ease::OutBounce, 0.765625f}, {"InOutBounce", Ease::InOutBounce, 0.5f},
};

TEST(EaseTest, EndPointsAreExactAndMidpointsMatchTheCurves) {
  for (const EaseCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // The ends are compared exactly, without a tolerance, because a tween has to land on its
    // target and not just near it.
    EXPECT_EQ(applyEase(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(applyEase(c.ease, 1.0f), 1.0f);
    EXPECT_NEAR(applyEase(c.ease, 0.5f), c.half, 1e-5f);
    // Outside [0, 1] the curve holds its end values.
    EXPECT_EQ(applyEase(c.ease, -0.5f), 0.0f);
    EXPECT_EQ(applyEase(c.ease, 1.5f), 1.0f);
  }
}

TEST(EaseTest, CurvesAreContinuousIncludingTheInOutJoinAndTheEnds) {
  for (const EaseCase& c : kCases) {
    SCOPED_TRACE(c.name);
    float previous = applyEase(c.ease, 0.0f);
    // Steps of 0.001 with a limit of 0.05 allow a slope of up to 50, so steep curves pass but a
    // break of 0.05 or more at a join fails.
    for (int i = 1; i <= 1000; ++i) {
      const float v = applyEase(c.ease, static_cast<float>(i) / 1000.0f);
      // Elastic curves swing fastest; nothing should ever jump.
      EXPECT_LT(std::abs(v - previous), 0.05f) << "at t = " << i / 1000.0f;
      previous = v;
    }
  }
}

TEST(EaseTest, OutCurvesMirrorInCurves) {
  const std::pair<Ease, Ease> pairs[] = {
      {Ease::InSine, Ease::OutSine},   {Ease::InQuad, Ease::OutQuad},       {Ease::InCubic, Ease::OutCubic},
      {Ease::InQuart, Ease::OutQuart}, {Ease::InQuint, Ease::OutQuint},     {Ease::InExpo, Ease::OutExpo},
      {Ease::InCirc, Ease::OutCirc},   {Ease::InBack, Ease::OutBack},       {Ease::InElastic, Ease::OutElastic},
      {Ease::InBounce, Ease::OutBounce},
  };
  for (const auto& [in, out] : pairs) {
    for (float t : {0.1f, 0.3f, 0.62f, 0.9f}) {
      // Example for Quad at t = 0.3: in(0.7) = 0.49, so out(0.3) has to be 0.51.
      EXPECT_NEAR(applyEase(out, t), 1.0f - applyEase(in, 1.0f - t), 1e-5f) << static_cast<int>(in) << " t " << t;
    }
  }
}

TEST(EaseTest, NamesFindTheirCurves) {
  for (const EaseCase& c : kCases) EXPECT_EQ(easeFromName(c.name), c.ease) << c.name;
  // Names are case-sensitive, and an unknown one gives no value instead of a default curve.
  EXPECT_EQ(easeFromName("outquad"), std::nullopt);
  EXPECT_EQ(easeFromName(""), std::nullopt);
}

}  // namespace
}  // namespace dw
