#pragma once
// BotContext: what a bot may see and do. It sees what a player sees — which objects are shown, where
// named objects stand in the world and on the screen — and acts only through the pointer and keys.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/live_input.h"
#include "engine/core/math.h"

namespace dw {

class GameObject;
class Runtime;

class BotContext {
 public:
  /// Sees the scene of `runtime` and acts through `hands`.
  BotContext(Runtime& runtime, LiveInput& hands) : runtime_(runtime), hands_(hands) {}

  // ---- seeing ----
  /// The active object of that name or path, or nullptr.
  GameObject* find(std::string_view name) const;
  /// True when an object of that name or path is active.
  bool shown(std::string_view name) const { return find(name) != nullptr; }
  /// Active objects carrying the tag.
  std::vector<GameObject*> tagged(std::string_view tag) const;
  /// Where a tap on the object lands (the centre of a UI element, a 3D object's collider centre).
  std::optional<Vec2> screenPoint(std::string_view name) const;
  /// Screen point of an object.
  static std::optional<Vec2> screenPoint(const GameObject& object);
  /// Screen point of a world position seen by the main camera; none behind it.
  std::optional<Vec2> screenOf(Vec3 world) const;
  /// True when the pixel is on the screen.
  bool onScreen(Vec2 pixel) const;
  /// World position of an active object.
  std::optional<Vec3> position(std::string_view name) const;
  /// World Euler angles (degrees) of an active object.
  std::optional<Vec3> euler(std::string_view name) const;
  /// Game time in seconds.
  double time() const;
  /// Screen size in pixels.
  Vec2 screen() const;

  // ---- acting ----
  /// A tap at a pixel (press now, release next frame).
  void tap(Vec2 pixel);
  /// A tap on an object's screen point; false when it has none.
  bool tap(std::string_view name);
  void press(Vec2 pixel);
  void move(Vec2 pixel);
  void release(Vec2 pixel);
  /// Presses at `from`, moves to `to` over `seconds` and releases in the frame after (a swipe).
  void drag(Vec2 from, Vec2 to, double seconds);
  /// True while an earlier tap has not released yet.
  bool busy() const { return hands_.busy(); }
  /// The pointer is held.
  bool held() const { return hands_.held(); }
  /// Where the pointer is.
  Vec2 pointer() const { return hands_.position(); }

 private:
  void act(ScriptAction::Kind kind, Vec2 pixel);
  Runtime& runtime_;
  LiveInput& hands_;
};

/// A bot for one level: called every frame from the level's start tap until a result panel shows.
class LevelBot {
 public:
  /// How the attempt stands, as the screen shows it.
  enum class Outcome { Playing, Won, Lost };

  virtual ~LevelBot() = default;
  /// The winner panel or the lose panel, unless the level shows its result its own way.
  virtual Outcome outcome(const BotContext& context) const { return panelOutcome(context); }
  /// The result as the winner and lose panels show it.
  static Outcome panelOutcome(const BotContext& context);
  /// Looks and acts for this frame.
  virtual void play(BotContext& context) = 0;
  /// What the bot was doing last, for a report when it gets stuck.
  const std::string& doing() const { return doing_; }

 protected:
  /// Notes what the bot is doing now.
  void note(std::string what) { doing_ = std::move(what); }

 private:
  std::string doing_ = "waiting for the level to start";
};

}  // namespace dw
