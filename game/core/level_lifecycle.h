#pragma once
// The steps every level controller shares: level start, the victory burst and the panel step that ends
// a level. Each controller calls them with its own values and keeps its own fields and step names.
#include <string>

#include "engine/core/math.h"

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

}  // namespace dw
