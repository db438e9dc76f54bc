#pragma once
// Draws the UI model (canvases, images, texts, button tints) with the 2D painter, over the 3D view.
namespace dw {

class Painter2D;
class Scene;

namespace ui_drawing {
/// Queues every visible UI graphic of `scene` in draw order; rectangles are the ones hit tests use.
void drawCanvases(Painter2D& painter, Scene& scene);
}  // namespace ui_drawing

}  // namespace dw
