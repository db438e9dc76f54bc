/*
 * Draws a scene's UI graphics through the painter, one after another in the order the UI layer
 * gives. Layout is refreshed first, then each graphic's rectangle is worked out and handed on as
 * an image shape, a sprite or text. The painter's rotation is shared state, set for a turned
 * graphic and put back before the next.
 */
#include "engine/render/ui_drawer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/painter2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"

namespace dw::ui_drawing {

namespace {
Color buttonTint(const GameObject& object, Color c) {
  const Button* b = object.getComponent<Button>();
  if (!b) return c;
  // Tested before the pressed state, so a disabled button looks disabled even while held; only
  // this case also halves alpha.
  if (!b->interactable) return {c.r * 0.75f, c.g * 0.75f, c.b * 0.75f, c.a * 0.5f};
  if (b->isPressed()) return {c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, c.a};
  return c;
}
TextAlign column(int i) { return i == 0 ? TextAlign::Start : i == 1 ? TextAlign::Center : TextAlign::End; }
}  // namespace

void drawCanvases(Painter2D& painter, Scene& scene) {
  ui::refreshLayout(scene);
  for (Graphic* g : ui::graphicsInDrawOrder(scene)) {
    UiRect r = g->screenRect();
    // A turned element is drawn as its own rectangle turned about its pivot, not as its bounding box.
    const Transform& t = g->gameObject().transform();
    const Vec3 xAxis = t.rotation() * Vec3(1, 0, 0);
    const float angle = std::atan2(xAxis.y, xAxis.x);
    const RectTransform* rt = g->gameObject().getComponent<RectTransform>();
    const bool turned = rt && std::fabs(angle) > 1e-4f;
    if (turned) {
      const Vec3 scale = t.lossyScale();
      const UiRect own = rt->rect();
      const Vec2 pivot = rt->screenPosition();
      // The element's rectangle is relative to its pivot, so it is scaled first and then moved:
      // pivot x 100, min x -20 and scale 2 give 60.
      r = {pivot + own.min * Vec2(scale.x, scale.y), pivot + own.max * Vec2(scale.x, scale.y)};
      painter.setRotation(pivot, angle);
    }
    const PixelRect rect{r.min, r.max};
    if (auto* img = dynamic_cast<Image*>(g)) {
      const Color c = buttonTint(g->gameObject(), img->color);
      // Converted by number, so both enums must list their fill methods with the same values.
      const auto fill = static_cast<PaintFill>(static_cast<int>(img->fillMethod));
      const float amount = img->fillMethod == ImageFill::Whole ? 1.0f : img->fillAmount;
      const std::string& s = img->sprite;
      if (s.empty() || s == "rect") painter.shape(rect, PaintShape::Rectangle, c, 0, 0, fill, amount);
      else if (s == "rounded") painter.shape(rect, PaintShape::RoundedRectangle, c, std::min(rect.size().x, rect.size().y) * 0.25f, 0, fill, amount);
      else if (s == "circle") painter.shape(rect, PaintShape::Circle, c, 0, 0, fill, amount);
      else if (s == "ring") painter.shape(rect, PaintShape::Ring, c, 0, std::min(rect.size().x, rect.size().y) * 0.12f, fill, amount);
      else painter.sprite(rect, s, c, fill, amount);
    } else if (auto* txt = dynamic_cast<Text*>(g)) {
      const Canvas* canvas = Canvas::rootOf(g->gameObject());
      TextStyle style;
      const float scale = canvas ? canvas->scaleFactor() : 1.0f;
      style.pixelSize = static_cast<float>(txt->fontSize) * scale;
      if (txt->bestFit) style.minPixelSize = static_cast<float>(std::max(1, txt->minFontSize)) * scale;
      style.color = buttonTint(g->gameObject(), txt->color);
      // The value counts row by row through a 3 by 3 grid: 5 gives column 2 (End) and row 1
      // (Center).
      const int a = static_cast<int>(txt->alignment);
      style.horizontal = column(a % 3);
      style.vertical = column(a / 3);
      painter.text(rect, txt->text, style);
    }
    if (turned) painter.setRotation({0, 0}, 0.0f);
  }
}

}  // namespace dw::ui_drawing
