#pragma once
// Canvas: a screen-space overlay that holds UI elements, drawn over the 3D view.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_rect.h"

namespace dw {

class Scene;

/// A screen-space overlay canvas. A root canvas (no canvas above it) covers the screen's safe area
/// (all of it unless notches or rounded corners hide its edges) and places its own object at that
/// area's centre, unrotated, scaled by the scale factor: the world space of its children is then
/// screen pixels (origin lower-left, y up) and their local space is canvas units. A canvas below
/// another canvas is drawn as part of the root canvas and keeps its transform.
class Canvas : public Component {
 public:
  /// Root canvases draw (and receive pointer events) in ascending order; later-created on top on ties.
  int sortOrder = 0;

  /// Pixels per canvas unit: the CanvasScaler's factor on the same object, else 1.
  float scaleFactor() const;
  /// Width and height in canvas units (the safe area's size divided by the scale factor).
  Vec2 size() const;
  /// The canvas rectangle in its own units, centred on its origin.
  UiRect rect() const;
  /// True when no canvas sits above this one.
  bool isRootCanvas() const;
  /// Puts a root canvas's object at the safe area's centre with the current scale factor.
  void place();

  void awake() override { place(); }
  void onEnable() override { place(); }

  /// The most recently created canvas that is enabled and active in the hierarchy, or nullptr.
  static Canvas* mostRecentActive(const Scene& scene);
  /// The nearest canvas on `object` or above it (active or not), or nullptr.
  static Canvas* nearest(const GameObject& object);
  /// The root canvas that `object` is drawn on, or nullptr when it is not under a canvas.
  static Canvas* rootOf(const GameObject& object);

 private:
  // What the last placing that changed nothing read: while all of it holds, placing again would
  // change nothing either, so it is skipped.
  struct Placed {
    bool valid = false;
    std::uint64_t structure = 0;  // the scene's shape (the same ancestors)
    std::uint64_t revision = 0;   // this object's placement
    float scale = 0;
    Vec2 centre{0};
    std::vector<std::uint64_t> ancestors;  // their placements' revisions, parent first
  };
  bool placedAsBefore(const Transform& t, float scale, Vec2 centre) const;
  Placed placed_;
};

}  // namespace dw
