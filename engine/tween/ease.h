#pragma once
// Easing curves for tweens: map the share of a tween's duration that has passed to the share of the
// way covered.
#include <optional>
#include <string_view>

namespace dw {

/// The usual family of easing curves; OutQuad is the tweens' default.
enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

/// Share of the way covered at share `t` of the time (t in [0, 1]); exactly 0 at 0 and 1 at 1.
/// Back and elastic curves leave [0, 1] on the way.
float applyEase(Ease ease, float t);

/// The curve named like the enumerator ("Linear", "OutQuad", "InOutQuart"), or none.
std::optional<Ease> easeFromName(std::string_view name);

}  // namespace dw
