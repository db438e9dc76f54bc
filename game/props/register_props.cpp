/*
 * Adds the prop behaviours to the type registry under their class names, with the fields and
 * methods that can be reached by name.
 */
#include "game/props/register_props.h"

#include "engine/scene/reflect.h"
#include "game/input/slide_type.h"
#include "game/props/auto_rotate.h"
#include "game/props/auto_scale.h"
#include "game/props/cone_up_down.h"
#include "game/props/left_and_right.h"
#include "game/props/male_move.h"
#include "game/props/obstacle_rotate.h"
#include "game/props/scale_change.h"
#include "game/props/scale_change13.h"
#include "game/props/scale_change9.h"
#include "game/props/slide_eight.h"
#include "game/props/slide_hand.h"
#include "game/props/slide_two.h"
#include "game/props/ui_rotate.h"
#include "game/props/up_and_down.h"

namespace dw {

void registerPropsTypes(TypeRegistry& registry) {
  registry.add<AutoRotate>("AutoRotate")
      .field("isTrigger", &AutoRotate::isTrigger)
      .field("isCanBite", &AutoRotate::isCanBite)
      .field("delayTime", &AutoRotate::delayTime)
      .method("RepeateSwing", &AutoRotate::RepeateSwing);
  // ScaleChange is also the string AutoScale::start passes to invokeRepeating, so the two must
  // stay the same; the other pulsing props below follow the same rule.
  registry.add<AutoScale>("AutoScale").method("ScaleChange", &AutoScale::ScaleChange);
  registry.add<ConeUpDown>("ConeUpDown").method("ConeUpAndDown", &ConeUpDown::ConeUpAndDown);
  // Its weight, width and direction flags are private, so only the type itself is registered.
  registry.add<LeftAndRight>("LeftAndRight");
  registry.add<MaleMove>("MaleMove");
  registry.add<ObstacleRotate>("ObstacleRotate");
  // The method name differs from its siblings' because a C++ member function cannot share its
  // class's name.
  registry.add<ScaleChange>("ScaleChange").method("ScaleChangeMethod", &ScaleChange::ScaleChangeMethod);
  registry.add<ScaleChange13>("ScaleChange13").method("ScaleChange", &ScaleChange13::ScaleChange);
  registry.add<ScaleChange9>("ScaleChange9").method("ScaleChange", &ScaleChange9::ScaleChange);
  registry.add<SlideEight>("SlideEight").method("RepeatLeftAndRight", &SlideEight::RepeatLeftAndRight);
  // The enum field is registered together with the name table from slideTypeNames.
  registry.add<SlideHand>("SlideHand")
      .enumField("slideType", &SlideHand::slideType, slideTypeNames())
      .method("SlideDown", &SlideHand::SlideDown)
      .method("SlideUp", &SlideHand::SlideUp)
      .method("SlideLeft", &SlideHand::SlideLeft)
      .method("SlideRight", &SlideHand::SlideRight);
  registry.add<SlideTwo>("SlideTwo");
  // Exposes angle as a field, so the value can be set by name for each object.
  registry.add<UIRotate>("UIRotate").field("angle", &UIRotate::angle);
  registry.add<UpAndDown>("UpAndDown");
}

}  // namespace dw
