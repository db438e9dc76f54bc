#pragma once
// BrambleToolKit: the game's static helpers — cached screen and canvas measurements, a ready-made
// screen-space canvas, screen/world to anchored positions, a Bezier point, the pointer's world point,
// looping level indices, angle and range helpers and a recursive file listing.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace dw {

class Camera;
class Canvas;

/// Never placed on an object: every member is static. An anchored position is the offset of a
/// centre-anchored UI element from the canvas centre, in canvas units (x right, y up).
class BrambleToolKit : public Component {
 public:
  /// The size used when the scene has no canvas to measure: the reference resolution.
  static constexpr Vec2 kFallbackCanvasSize{750, 1334};

  /// The device's system language, read once and cached.
  static const std::string& Language();
  /// Screen height / width, computed once and cached.
  static float Ratio();
  /// A new object "StandardCanvas" with an overlay canvas scaled to 750 x 1334; returns the canvas.
  static Canvas* CreateSimpleStandardCanvas();
  /// Anchored position of the screen point of `worldPos` (camera absent: the main camera).
  static Vec2 WorldToAnchorPos(Vec3 worldPos, Camera* mainCamera = nullptr,
                               std::optional<Vec2> canvasSize = std::nullopt);
  /// Anchored position of a screen point in pixels (z ignored) for the canvas size (absent: the cached one).
  static Vec2 ScreenToAnchorPos(Vec3 screenPos, std::optional<Vec2> canvasSize = std::nullopt);
  /// The quadratic Bezier point at `t` (not clamped) with `center` as the control point.
  static Vec3 GetBezierPos(float t, Vec3 start, Vec3 center, Vec3 end);
  /// World point under the pointer, `offsetZ` in front of the camera (absent: the main camera).
  static Vec3 GetMouseWorldPoint(float offsetZ, Camera* mainCamera = nullptr);
  /// 0-based index of a 1-based level number in a list of `levelLength` levels that loops over its
  /// tail from `loopStartIndex` once played through. An empty list gives 0; an empty loop keeps the
  /// last level.
  static int GetCurrentLevelIndex(int levelNumber, int levelLength, int loopStartIndex);
  /// An angle of 0..360 degrees brought into -180..180 (one turn removed at most).
  static float FormatAngle(float value);
  /// Appends the full path of every file below `directoryPath`, each folder's files before its
  /// subfolders'; an absent list becomes a new one. Linked folders are not entered. A missing or
  /// unreadable folder throws std::filesystem::filesystem_error; what was appended stays.
  static void GetAllFilePath(const std::string& directoryPath, std::optional<std::vector<std::string>>& paths);
  /// A hook for asking the player to rate the game; it does nothing.
  static void RequestInAppRate();
  /// Clamps `originValue` to the origin interval (x lower, y upper) and maps it linearly onto the
  /// target interval. An origin interval of no width maps everything to targetInterval.x.
  static float GetFloatMapping(Vec2 originInterval, Vec2 targetInterval, float originValue);

  /// Forgets the cached language, ratio and canvas size (a fresh process; tests use it).
  static void ResetCaches();

 private:
  /// The size of the scene's first canvas, cached once it is 10 or more units wide, until the
  /// screen's size changes (a turned phone, a resized window).
  static Vec2 CanvasSize();

  static std::string _language;
  static bool _firstGetLanguage;
  static float _ratio;
  static bool _firstGetRatio;
  static Vec2 _ratioMeasuredOnScreen;
  static Vec2 _canvasSize;
  static Vec2 _canvasMeasuredOnScreen;
};

}  // namespace dw
