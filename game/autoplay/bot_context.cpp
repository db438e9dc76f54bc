/*
 * Answers a bot's questions from the running scene and turns its gestures into actions queued on
 * the live input. Lookups by name go through find, so a missing object comes back as an empty
 * optional or a false that the bot must test. Single-point gestures pass through act, while drag
 * builds its own action with two ends.
 */
#include "game/autoplay/bot_context.h"

#include "engine/core/screen.h"
#include "engine/input/script_backend.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"

namespace dw {

GameObject* BotContext::find(std::string_view name) const { return runtime_.scene().find(name); }

std::vector<GameObject*> BotContext::tagged(std::string_view tag) const { return runtime_.scene().findAllWithTag(tag); }

std::optional<Vec2> BotContext::screenPoint(const GameObject& object) {
  std::string error;
  return ScriptedInput::screenPointOf(object, error);
}

std::optional<Vec2> BotContext::screenPoint(std::string_view name) const {
  const GameObject* o = find(name);
  if (!o) return std::nullopt;
  return screenPoint(*o);
}

// Empty without a main camera or at a depth of zero or less; a point beyond the screen's edges
// still comes back.
std::optional<Vec2> BotContext::screenOf(Vec3 world) const {
  const Camera* camera = Camera::main(runtime_.scene());
  if (!camera) return std::nullopt;
  const Vec3 p = camera->worldToScreen(world);
  if (p.z <= 0.0f) return std::nullopt;
  return Vec2(p.x, p.y);
}

bool BotContext::onScreen(Vec2 p) const {
  const Vec2 s = screen();
  return p.x >= 0 && p.y >= 0 && p.x <= s.x && p.y <= s.y;
}

std::optional<Vec3> BotContext::position(std::string_view name) const {
  const GameObject* o = find(name);
  if (!o) return std::nullopt;
  return o->transform().position();
}

std::optional<Vec3> BotContext::euler(std::string_view name) const {
  const GameObject* o = find(name);
  if (!o) return std::nullopt;
  return o->transform().eulerAngles();
}

double BotContext::time() const { return runtime_.time().time; }

Vec2 BotContext::screen() const { return screen::size(); }

void BotContext::act(ScriptAction::Kind kind, Vec2 pixel) {
  LiveAction a;
  a.kind = kind;
  a.pixel = screen::clamp(pixel);
  hands_.queue(a);
}

void BotContext::tap(Vec2 pixel) { act(ScriptAction::Kind::Tap, pixel); }

// The screen test comes first because act would clamp an off-screen point and the tap would land
// elsewhere. Several bots move to their next step only on true.
bool BotContext::tap(std::string_view name) {
  auto p = screenPoint(name);
  if (!p || !onScreen(*p)) return false;
  tap(*p);
  return true;
}

// The winner panel is asked first, so it decides when both show.
LevelBot::Outcome LevelBot::panelOutcome(const BotContext& context) {
  if (context.shown("winnerPanel")) return Outcome::Won;
  if (context.shown("losePanel")) return Outcome::Lost;
  return Outcome::Playing;
}

void BotContext::press(Vec2 pixel) { act(ScriptAction::Kind::Press, pixel); }
void BotContext::move(Vec2 pixel) { act(ScriptAction::Kind::Move, pixel); }
void BotContext::release(Vec2 pixel) { act(ScriptAction::Kind::Release, pixel); }

// Each end is clamped by itself, so a swipe reaching past the screen may change length and
// direction.
void BotContext::drag(Vec2 from, Vec2 to, double seconds) {
  LiveAction a;
  a.kind = ScriptAction::Kind::Drag;
  a.pixel = screen::clamp(from);
  a.to = screen::clamp(to);
  a.seconds = seconds;
  hands_.queue(a);
}

}  // namespace dw
