/*
 * Static helpers that turn screen, world and pointer positions into one another and do small sums
 * for levels, angles and ranges. The position helpers build on each other: a world point becomes a
 * screen point through a camera, then an anchored one through the canvas size. Language, ratio and
 * canvas size are cached in static members shared by all callers; the last two are measured again
 * when the screen changes.
 */
#include "game/util/bramble_tool_kit.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/platform/files.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"

namespace dw {

std::string BrambleToolKit::_language;
bool BrambleToolKit::_firstGetLanguage = true;
float BrambleToolKit::_ratio = 0.0f;
bool BrambleToolKit::_firstGetRatio = true;
// The screen size that _ratio belongs to; a different current size makes the cached value stale.
Vec2 BrambleToolKit::_ratioMeasuredOnScreen{0, 0};
Vec2 BrambleToolKit::_canvasSize{0, 0};
Vec2 BrambleToolKit::_canvasMeasuredOnScreen{0, 0};

const std::string& BrambleToolKit::Language() {
  if (_firstGetLanguage) {
    _language = device().systemLanguage();
    _firstGetLanguage = false;
  }
  return _language;
}

float BrambleToolKit::Ratio() {
  if (_firstGetRatio || _ratioMeasuredOnScreen != screen::size()) {
    _ratio = screen::height() / screen::width();
    _ratioMeasuredOnScreen = screen::size();
    _firstGetRatio = false;
  }
  return _ratio;
}

Vec2 BrambleToolKit::CanvasSize() {
  // A width below 10 counts as not yet measured, which covers the zero set at the start and by
  // ResetCaches(), so a canvas without a real size is asked again on the next call.
  if (_canvasSize.x < 10.0f || _canvasMeasuredOnScreen != screen::safeSize()) {
    const Canvas* canvas = Runtime::hasCurrent() ? Runtime::current().scene().findObjectOfType<Canvas>() : nullptr;
    if (!canvas) {
      // Nothing to measure yet: answer with the reference resolution, keep measuring later.
      return kFallbackCanvasSize;
    }
    _canvasSize = canvas->size();
    _canvasMeasuredOnScreen = screen::safeSize();
  }
  return _canvasSize;
}

void BrambleToolKit::ResetCaches() {
  _language.clear();
  _firstGetLanguage = true;
  _ratio = 0.0f;
  _firstGetRatio = true;
  _ratioMeasuredOnScreen = Vec2(0, 0);
  _canvasSize = Vec2(0, 0);
  _canvasMeasuredOnScreen = Vec2(0, 0);
}

Canvas* BrambleToolKit::CreateSimpleStandardCanvas() {
  GameObject* object = Runtime::current().scene().createObject("StandardCanvas");
  Canvas* canvas = object->addComponent<Canvas>();
  auto* scaler = object->addComponent<CanvasScaler>();
  scaler->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = Vec2(750, 1334);
  canvas->place();
  // Every active canvas receives pointer presses through the event system; no raycaster is needed.
  return canvas;
}

Vec2 BrambleToolKit::ScreenToAnchorPos(Vec3 screenPos, std::optional<Vec2> canvasSize) {
  const Vec2 size = canvasSize ? *canvasSize : CanvasSize();
  // The root canvas covers the safe area (the whole screen unless notches hide its edges).
  const Vec2 centre = screen::safeCentre(), extent = screen::safeSize();
  // With a safe area of 1080 x 1920 centred on (540, 960) and a canvas of 750 x 1334, the point
  // (810, 960) gives 270 / 1080 * 750 = 187.5 across and 0 up.
  const float x = (screenPos.x - centre.x) / extent.x * size.x;
  const float y = (screenPos.y - centre.y) / extent.y * size.y;
  return {x, y};
}

Vec2 BrambleToolKit::WorldToAnchorPos(Vec3 worldPos, Camera* mainCamera, std::optional<Vec2> canvasSize) {
  Camera* camera = mainCamera ? mainCamera : Camera::main();
  // Without a camera the answer is that for screen point (0, 0): on a 750 x 1334 canvas filling
  // the screen, (-375, -667).
  if (!camera) return ScreenToAnchorPos(Vec3(0), canvasSize);
  const Vec3 s = camera->worldToScreen(worldPos);
  return ScreenToAnchorPos(Vec3(s.x, s.y, 0.0f), canvasSize);
}

Vec3 BrambleToolKit::GetBezierPos(float t, Vec3 start, Vec3 center, Vec3 end) {
  const float a = 1.0f - t;
  // The three weights add up to 1; at t = 0.5 they are 0.25, 0.5 and 0.25, so the curve passes
  // through start and end but is only pulled towards center.
  return a * a * start + 2.0f * t * a * center + t * t * end;
}

Vec3 BrambleToolKit::GetMouseWorldPoint(float offsetZ, Camera* mainCamera) {
  Camera* camera = mainCamera ? mainCamera : Camera::main();
  const Vec2 pointer = Runtime::current().get<Input>().pointerPosition();
  // With no camera to convert them, the pointer's pixels are returned as they are.
  if (!camera) return Vec3(pointer, offsetZ);
  return camera->screenToWorld(Vec3(pointer.x, pointer.y, offsetZ));
}

int BrambleToolKit::GetCurrentLevelIndex(int levelNumber, int levelLength, int loopStartIndex) {
  if (levelLength <= 0) return 0;
  // 64-bit, so that level numbers near the ends of the int range cannot overflow.
  const std::int64_t number = levelNumber;
  const std::int64_t length = levelLength;
  if (number <= length) return static_cast<int>((number - 1) % length);
  const std::int64_t loop = length - loopStartIndex;
  if (loop <= 0) return levelLength - 1;
  // With 10 levels looping from index 3, the loop is 7 long: level 10 gives index 9 above, level
  // 11 gives 3, level 17 gives 9 and level 18 gives 3 again.
  return static_cast<int>(loopStartIndex + (number - length - 1) % loop);
}

float BrambleToolKit::FormatAngle(float value) {
  // Shifting by half a turn and back moves only values above 180: 270 becomes 90 and then -90,
  // while 90 becomes -90 and then 90 again. Exactly 180 stays 180.
  const float d = value - 180.0f;
  if (d > 0.0f) return d - 180.0f;
  return d + 180.0f;
}

void BrambleToolKit::GetAllFilePath(const std::string& directoryPath, std::optional<std::vector<std::string>>& paths) {
  if (!paths) paths.emplace();
  std::error_code error;
  files().listFilesRecursive(directoryPath, *paths, error);
  if (error) throw std::filesystem::filesystem_error("cannot list files", directoryPath, error);
}

void BrambleToolKit::RequestInAppRate() {}

float BrambleToolKit::GetFloatMapping(Vec2 originInterval, Vec2 targetInterval, float originValue) {
  const float width = originInterval.y - originInterval.x;
  // Written as a negation so that a NaN width is caught too. It also guards the division below and
  // clamp(), which needs its lower bound not to exceed the upper.
  if (!(width > 0.0f)) return targetInterval.x;
  const float clamped = std::clamp(originValue, originInterval.x, originInterval.y);
  // The target may run downwards: 2.5 in 0..10 mapped onto 200..100 gives 175.
  return targetInterval.x + (targetInterval.y - targetInterval.x) / width * (clamped - originInterval.x);
}

}  // namespace dw
