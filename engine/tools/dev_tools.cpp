/*
 * Puts a filter between the game's input and the real backend, and draws the tools over the
 * picture. install() does the wiring; from then on a poll of the game's input goes through
 * Filter::poll(), which passes it on or diverts the pointer, and run() acts on what the two inputs
 * hold. Both follow inspectorOpen_, so opening the inspector takes the pointer from the game at
 * the next poll.
 */
#include "engine/tools/dev_tools.h"

#include "engine/core/screen.h"
#include "engine/render/painter2d.h"
#include "engine/render/render_system.h"

namespace dw {

DevTools& DevTools::install(Runtime& runtime, InputBackend& backend) {
  DevTools& tools = runtime.add<DevTools>(Phase::Input, runtime, backend);
  if (Input* input = runtime.find<Input>()) input->setBackend(&tools.filter_);
  if (RenderSystem* render = runtime.find<RenderSystem>()) {
    render->addOverlay([&tools](Painter2D& painter, Scene& scene, int width, int height) {
      if (tools.inspectorOpen_ || tools.statsShown_) tools.draw(painter, scene, width, height);
    });
  }
  return tools;
}

DevTools::DevTools(Runtime& runtime, InputBackend& backend) : runtime_(runtime), filter_(*this, backend) {
  // The inspector's input reads the real backend directly; through the filter, the poll would call
  // itself.
  filter_.pointer.setBackend(&backend);
}

DevTools::~DevTools() {
  // The filter dies with this object, so the input must not keep pointing at it; a different
  // backend set since then is left alone.
  if (Input* input = runtime_.find<Input>(); input && input->backend() == &filter_) input->setBackend(nullptr);
}

void DevTools::Filter::poll(Input& game, double time) {
  if (!tools_.inspectorOpen_) {
    inner_.poll(game, time);
    return;
  }
  pointer.run(tools_.runtime_);  // polls the real backend into the inspector's own input
  if (tools_.releaseGamePointer_) {
    // The game gets no pointer events while the inspector is open, so without this release its
    // button would stay down.
    game.feedPointerButton(false);
    tools_.releaseGamePointer_ = false;
  }
  for (const std::string& key : pointer.keysPressed()) game.feedKey(key, true);
  for (const std::string& key : game.keysHeld())
    if (!pointer.keyHeld(key)) game.feedKey(key, false);
}

void DevTools::setInspectorOpen(bool open) {
  if (open == inspectorOpen_) return;
  inspectorOpen_ = open;
  Input* game = runtime_.find<Input>();
  if (open) {
    // The pointer leaves the level where it is: a press under way ends there.
    releaseGamePointer_ = game && game->pointerHeld();
    // The inspector's pointer starts where the game's is, not where it was last left.
    filter_.pointer.feedPointerPosition(game ? game->pointerPosition() : Vec2(0));
  }
}

void DevTools::run(Runtime& runtime) {
  Input* input = runtime.find<Input>();
  if (!input) return;
  if (input->keyPressed("F1")) setInspectorOpen(!inspectorOpen_);
  if (input->keyPressed("F2")) setStatsShown(!statsShown_);
  if (statsShown_) stats_.sample(runtime);
  if (!inspectorOpen_) return;
  const Input& p = filter_.pointer;
  inspector_.pointer(runtime, p.pointerPosition(), p.pointerPressed(), p.pointerHeld(),
                     static_cast<int>(screen::width()), static_cast<int>(screen::height()));
}

void DevTools::draw(Painter2D& painter, Scene& scene, int width, int height) {
  if (inspectorOpen_) inspector_.draw(painter, scene, width, height);
  if (statsShown_) stats_.draw(painter, width, height);
}

void DevTools::setStatsShown(bool shown) {
  if (shown && !statsShown_) stats_ = {};  // figures from when it was last shown are stale
  statsShown_ = shown;
}

}  // namespace dw
