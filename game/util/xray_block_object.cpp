#include "game/util/xray_block_object.h"

#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"

namespace dw {

void XRayBlockObject::start() {
  Renderer* renderer = getComponent<Renderer>();
  if (!renderer) return;
  // Own instances only: other objects sharing the material keep their queue.
  for (std::size_t i = 0; i < renderer->materialCount(); ++i) renderer->materialAt(i).setRenderQueue(kRenderQueue);
}

}  // namespace dw
