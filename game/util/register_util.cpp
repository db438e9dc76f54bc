/*
 * Ties type names to the utility component classes in the registry it is given. A class with
 * reflected fields chains them onto its own entry as pairs of name and member pointer.
 */
#include "game/util/register_util.h"

#include "engine/scene/reflect.h"
#include "game/util/bramble_tool_kit.h"
#include "game/util/draw_sector_solid.h"
#include "game/util/screen_shot.h"
#include "game/util/xray_block_object.h"
#include "game/util/xray_scan_checker.h"

namespace dw {

void registerUtilTypes(TypeRegistry& registry) {
  registry.add<BrambleToolKit>("BrambleToolKit");
  registry.add<DrawSectorSolid>("DrawSectorSolid");
  // Lists the public data members only; progress, tracked collider, last scanned collider and
  // camera are run-time state and stay unregistered.
  registry.add<XRayScanChecker>("XRayScanChecker")
      .field("progressImg", &XRayScanChecker::progressImg)
      .field("boxCastCenter", &XRayScanChecker::boxCastCenter)
      .field("boxCastHalfWidth", &XRayScanChecker::boxCastHalfWidth)
      .field("castDis", &XRayScanChecker::castDis)
      .field("castLayerMask", &XRayScanChecker::castLayerMask)
      .field("onScanComplete", &XRayScanChecker::onScanComplete)
      .field("onScanCompleteWithCollider", &XRayScanChecker::onScanCompleteWithCollider);
  registry.add<XRayBlockObject>("XRayBlockObject");
  registry.add<ScreenShot>("ScreenShot");
}

}  // namespace dw
