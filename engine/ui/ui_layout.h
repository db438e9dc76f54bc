#pragma once
// Layout and screen geometry of UI elements: rectangles, draw order, hit tests and the conversions
// between screen pixels and canvas units.
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui_rect.h"

namespace dw {

class Canvas;
class Component;
class GameObject;
class Graphic;
class Scene;

namespace ui {

/// True unless the component, its object or an ancestor is destroyed or marked for destruction.
bool isLive(const Component& component);
/// The rectangle of an object in its own local units: a root canvas's rectangle, a RectTransform's
/// rectangle, and for a plain object under UI its parent's rectangle centred on the object.
UiRect localRectOf(const GameObject& object);
/// Refreshes the placement of `object` and its ancestors (root canvas, then anchor offsets downwards).
void refreshChain(const GameObject& object);
/// Places every root canvas and refreshes every element's anchor offset.
void refreshLayout(const Scene& scene);

/// Root canvases that are enabled and active, in draw order (ascending sort order, then creation).
std::vector<Canvas*> canvasesInDrawOrder(const Scene& scene);
/// Enabled graphics on active objects of those canvases, in draw order: canvas by canvas, each in
/// depth-first order (parents before children, earlier siblings first). The last one is on top.
std::vector<Graphic*> graphicsInDrawOrder(const Scene& scene);

/// Bounds in screen pixels of a local rectangle of `object`.
UiRect screenBounds(const GameObject& object, const UiRect& local);
/// True when screen pixel `pixel` falls inside `local` (a rectangle in the object's own units).
bool hitTest(const GameObject& object, const UiRect& local, Vec2 pixel);
/// Screen rectangle of a UI element (an object with a RectTransform or below a canvas), else nothing.
std::optional<UiRect> screenRectOf(const GameObject& object);

/// Screen pixels to canvas units relative to the centre of a root canvas (the safe area's centre).
Vec2 screenToCanvas(Vec2 pixel, const Canvas& canvas);
/// Canvas units relative to the centre of a root canvas to screen pixels.
Vec2 canvasToScreen(Vec2 canvasPoint, const Canvas& canvas);
/// The same for a canvas over the whole screen, with an explicit scale factor and screen size.
Vec2 screenToCanvas(Vec2 pixel, float scaleFactor, Vec2 screenSize);
Vec2 canvasToScreen(Vec2 canvasPoint, float scaleFactor, Vec2 screenSize);

}  // namespace ui
}  // namespace dw
