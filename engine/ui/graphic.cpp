/*
 * Tests and measures a graphic's own local rectangle through the layout helpers, without
 * refreshing the layout first.
 */
#include "engine/ui/graphic.h"

#include "engine/scene/game_object.h"
#include "engine/ui/ui_layout.h"

namespace dw {

bool Graphic::contains(Vec2 pixel) const {
  return ui::hitTest(gameObject(), ui::localRectOf(gameObject()), pixel);
}

UiRect Graphic::screenRect() const { return ui::screenBounds(gameObject(), ui::localRectOf(gameObject())); }

}  // namespace dw
