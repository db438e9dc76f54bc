#pragma once
// The skeleton every level controller shares: level start, the play-time counter, the first outcome,
// the victory burst and the panel step that ends a level. A controller derives from LevelController,
// calls these at its own moments and keeps its own fields and step names.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace dw {

class GameObject;

/// The two tracks and their analytics names.
enum class Track { K9, Service };

/// The level's analytics names: "k9_level_3" / "gold_level_3" and "k9_playtime" / "gold_playtime".
struct LevelNames {
  Track track;
  int levelInTrack;  // 1..6
  std::string progression() const;
  const char* playtime() const;
  /// The level number: 1..6 in the K9 track, 7..12 in the Service track.
  int levelNumber() const { return track == Track::K9 ? levelInTrack : 6 + levelInTrack; }
};

namespace lifecycle {

/// Level start: hides the home panel, shows the set panel and sends the progression start event.
void begin(const LevelNames& names);
/// Writes the track key ("K9" or "Service") with the level number; the first level of a track also
/// resets its completion key.
void writeTrackKey(Track track, int levelNumber);
/// The victory burst: the blast effect `distance` units in front of the main camera.
void victoryBurst(float distance);
/// World position `distance` units in front of the main camera (the camera's own position if none).
Vec3 inFrontOfCamera(float distance);
/// The panel step: stops the counter, sends the play time and the result, hides the level's panel and
/// the set panel, and shows the winner or lose panel.
void panelStep(const LevelNames& names, bool& startCount, float countTime, bool victory, GameObject* levelPanel);

}  // namespace lifecycle

/// The first outcome of a level attempt wins: a later victory or defeat report is ignored, so a level
/// never sends two results or shows two panels.
class LevelOutcome {
 public:
  /// True the first time only.
  bool decide() {
    if (decided_) return false;
    decided_ = true;
    return true;
  }
  bool decided() const { return decided_; }

 private:
  bool decided_ = false;
};

/// Base of every level controller: the play-time counter (`startCount`, `countTime`) and the steps of
/// the level lifecycle, for the level's own rules to call.
class LevelController : public Component {
 public:
  /// Play time is being counted.
  bool startCount = false;
  /// Play time in seconds.
  float countTime = 0;

  const LevelNames& names() const { return names_; }

  /// Removes every handler added with listen() (from the slots whose owners still exist).
  void onDestroy() override;

 protected:
  explicit LevelController(LevelNames names) : names_(names) {}

  /// Adds `handler` of this controller to the slot `slot` of `owner` (nothing when there is no owner);
  /// it is removed again when the controller is destroyed.
  template <typename Owner, typename Holder, typename Self>
  void listen(const Ref<Owner>& owner, Action<> Holder::*slot, void (Self::*handler)()) {
    Owner* o = owner.get();
    if (!o) return;
    Self* self = static_cast<Self*>(this);
    (o->*slot).add(self, handler);
    unlisten_.push_back([from = Ref<Owner>(o), slot, self, handler] {
      if (Owner* still = from.get()) (still->*slot).remove(self, handler);
    });
  }

  /// Level start: writes the track key, hides the home panel and shows the set panel, sends the start
  /// event and resets the counter.
  void beginLevel();
  /// The first thing of every frame: counts the frame time while `startCount`.
  void countPlayTime();
  /// True for the first victory or defeat of the attempt only; later reports are to be ignored.
  bool decideOutcome() { return outcome_.decide(); }
  bool outcomeDecided() const { return outcome_.decided(); }
  /// The panel step, done once: a second call changes nothing and returns false.
  bool showResult(bool victory, GameObject* levelPanel);

 private:
  LevelNames names_;
  LevelOutcome outcome_;
  bool resultShown_ = false;
  std::vector<std::function<void()>> unlisten_;
};

}  // namespace dw
