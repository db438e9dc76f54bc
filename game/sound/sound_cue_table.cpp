/*
 * Maps game events to sounds and vibrations through two fixed tables, and finds the rows that fit
 * an event. Both lookups filter rows the same way, by trigger, level, controller and then name,
 * and prefer a row for the level over a general one. findCues() can return an effect and a music
 * row together, while findHaptic() returns one row at most. Among equal rows the earlier wins, so
 * the order of the tables matters.
 */
#include "game/sound/sound_cue_table.h"

namespace dw {

namespace {
using T = CueTrigger;
using A = CueAction;
// Compared as whole strings with the animator's controller; a trailing '*' has no meaning here as
// it has in names.
constexpr const char* kDog = "animations/Dog";
constexpr const char* kPerson = "animations/Person";

// Level template numbers: 1-6 police dog, 7-12 guide dog, 13 the dog choice.
std::vector<CueRule> buildTable() {
  return {
      // ---- the shell: panels and music ----
      {T::Activated, "winnerPanel", "victory"},
      {T::Activated, "winnerPanel", "", A::StopMusic},
      {T::Activated, "losePanel", "lose"},
      {T::Activated, "losePanel", "", A::StopMusic},
      {T::Activated, "setPanel", "music_play", A::Music},
      {T::Deactivated, "winnerPanel", "music_menu", A::Music},
      {T::Deactivated, "losePanel", "music_menu", A::Music},
      {T::Activated, "prePanel", "music_menu", A::Music},

      // ---- police dog 1: judging the girl and the man ----
      {T::Activated, "handCuff", "cuffs", A::Effect, 1},
      {T::Parameter, "Fear", "whine", A::Effect, 1, kPerson, 0.5f},
      {T::Parameter, "Rub", "sniff", A::Effect, 1},
      // ---- police dog 2: the running course ----
      {T::Parameter, "Death", "hit", A::Effect, 2},
      // ---- police dog 3: the bomb ----
      {T::Activated, "setPanel", "fuse", A::Effect, 3, "", 0.6f},
      {T::Deactivated, "redSnap", "snip", A::Effect, 3},
      {T::Deactivated, "yellowSnap", "snip", A::Effect, 3},
      {T::Deactivated, "blueSnap", "snip", A::Effect, 3},
      {T::ParticleStarted, "explosionParticle", "explosion", A::Effect, 3},
      {T::ParticleStarted, "biteParticle", "sparkle", A::Effect, 3, "", 0.6f},
      {T::Parameter, "Bite", "growl", A::Effect, 3, kDog, 0.7f},
      // ---- police dog 4: the tunnel ----
      {T::Pressed, "*", "pipe_turn", A::Effect, 4},
      // ---- police dog 5: the drug search ----
      {T::Activated, "setPanel", "xray_hum", A::Effect, 5, "", 0.5f},
      {T::Pressed, "Drawer*", "drawer", A::Effect, 5},
      {T::Pressed, "Box*", "sniff", A::Effect, 5},
      // ---- police dog 6: bite and shake ----
      {T::Clicked, "biteBtn", "needle_tick", A::Effect, 6},
      {T::Clicked, "bitedBtn", "needle_tick", A::Effect, 6},
      {T::Parameter, "Bited", "growl", A::Effect, 6},
      {T::Parameter, "isLeft", "growl", A::Effect, 6, "", 0.5f},
      {T::Parameter, "isRight", "growl", A::Effect, 6, "", 0.5f},
      // ---- guide dog 1: leading the blind man ----
      {T::Parameter, "Trip", "trip", A::Effect, 7},
      {T::ParticleStarted, "smokeParticle", "hit", A::Effect, 0, "", 0.7f},
      // ---- guide dog 3: the zebra crossing ----
      {T::Pressed, "Car_*", "brake", A::Effect, 9},
      {T::Activated, "setPanel", "car_engine", A::Effect, 9, "", 0.5f},
      {T::Parameter, "Death", "horn", A::Effect, 9},
      // ---- guide dog 4: the obedience drill ----
      {T::Parameter, "Sit", "land", A::Effect, 10},
      {T::Parameter, "Left", "footstep_dog", A::Effect, 10},
      {T::Parameter, "Right", "footstep_dog", A::Effect, 10},
      // ---- guide dog 5: the steps ----
      {T::Parameter, "Climb", "climb_step", A::Effect, 11},
      {T::Clicked, "goBtn", "needle_tick", A::Effect, 11},
      // ---- guide dog 6: the stretch to the hand ----
      {T::Parameter, "Stretch", "whine", A::Effect, 12, "", 0.5f},
      {T::Parameter, "Stroke", "yip", A::Effect, 12},

      // ---- every level: what dogs and people do ----
      {T::Parameter, "Bark", "bark", A::Effect, 0, kDog},
      {T::Parameter, "Jump", "jump", A::Effect, 0, kDog},
      {T::Parameter, "Happy", "yip", A::Effect, 0, kDog},
      {T::Parameter, "Death", "hit", A::Effect, 0},
      {T::Parameter, "Bite", "growl", A::Effect, 0, kDog},
      {T::Parameter, "ShakeHead", "growl", A::Effect, 0, kDog, 0.6f},
      {T::Parameter, "Sit", "land", A::Effect, 0, kDog, 0.5f},
      {T::Parameter, "Climb", "climb_step", A::Effect, 0},
      {T::Parameter, "Trip", "trip", A::Effect, 0},
      {T::Parameter, "Arrest", "cuffs", A::Effect, 0},
      {T::Parameter, "Walk", "footstep_dog", A::Effect, 0, kDog, 0.4f},
      {T::Parameter, "Walk", "footstep_person", A::Effect, 0, kPerson, 0.4f},
      {T::Parameter, "Run", "footstep_dog", A::Effect, 0, kDog, 0.5f},
      {T::AnimationEvent, "FootStep*", "footstep_dog", A::Effect, 0, "", 0.4f},
      {T::ParticleStarted, "sparkParticle", "sparkle"},
      // The victory burst in front of the camera.
      {T::ParticleStarted, "Blast*", "sparkle"},
      {T::Clicked, "*", "click", A::Effect, 0, "", 0.6f},
  };
}

// Strength and milliseconds come before the level here, unlike in CueRule, where the level follows
// the action and the volume is last.
std::vector<HapticRule> buildHaptics() {
  return {
      {T::Activated, "winnerPanel", "win", 0.5f, 250},
      {T::Activated, "losePanel", "lose", 1.0f, 400},
      {T::Parameter, "Bark", "bark", 0.4f, 60, 0, kDog},
      {T::Parameter, "Bite", "bite", 0.8f, 120, 0, kDog},
      {T::Deactivated, "redSnap", "wire", 0.6f, 80, 3},
      {T::Deactivated, "yellowSnap", "wire", 0.6f, 80, 3},
      {T::Deactivated, "blueSnap", "wire", 0.6f, 80, 3},
      {T::Pressed, "Car_*", "car", 0.7f, 150, 9},
  };
}
}  // namespace

// Built on the first call and kept until the program ends, so pointers to its rows that
// findHaptic() returns stay valid.
const std::vector<HapticRule>& hapticCueTable() {
  static const std::vector<HapticRule> table = buildHaptics();
  return table;
}

// For "Bark" from the dog controller in level 5, the row for every level is remembered, no level
// row turns up, and the remembered one is returned at the end.
const HapticRule* findHaptic(const std::vector<HapticRule>& table, CueTrigger trigger, std::string_view name, int level,
                             std::string_view controller) {
  const HapticRule* general = nullptr;
  for (const HapticRule& r : table) {
    // With level 0, only the rows for every level pass.
    if (r.trigger != trigger || (r.level != 0 && r.level != level)) continue;
    // Reads the first character to see whether the row names a controller, so the field may be ""
    // but not null. A caller that passes no controller misses the rows that name one.
    if (*r.controller && controller != r.controller) continue;
    if (!cueNameMatches(r.name, name)) continue;
    // Nothing later can beat the first row of the level, so the search stops here.
    if (r.level != 0) return &r;
    // Remembered and not returned, since a row for the level may still follow.
    if (!general) general = &r;
  }
  return general;
}

// One shared table, made on first use; callers get a reference and must not expect a copy of their
// own.
const std::vector<CueRule>& soundCueTable() {
  static const std::vector<CueRule> table = buildTable();
  return table;
}

// "Car_*" matches "Car_2" and also "Car_" itself, but not "Car", which is shorter than the prefix.
// A '*' anywhere but at the end is an ordinary character, and case counts.
bool cueNameMatches(std::string_view pattern, std::string_view name) {
  if (!pattern.empty() && pattern.back() == '*') {
    pattern.remove_suffix(1);
    // substr() cuts at the end of a short name and does not fail; for "*" the prefix is empty and
    // equals the start of every name.
    return name.substr(0, pattern.size()) == pattern;
  }
  return pattern == name;
}

// When "setPanel" is activated in level 3, the result is "fuse" from the level's row and then
// "music_play" from the general row, because effect and music are chosen apart. The pointers lead
// into `table`, which must outlive them. No match gives an empty list.
std::vector<const CueRule*> findCues(const std::vector<CueRule>& table, CueTrigger trigger, std::string_view name,
                                     int level, std::string_view controller) {
  const CueRule* effect[2] = {nullptr, nullptr};  // [0] the level's row, [1] a row for every level
  const CueRule* music[2] = {nullptr, nullptr};
  for (const CueRule& r : table) {
    // Unlike in findHaptic(), the loop runs to the end, as a level row for the effect says nothing
    // about the music.
    if (r.trigger != trigger || (r.level != 0 && r.level != level)) continue;
    if (*r.controller && controller != r.controller) continue;
    if (!cueNameMatches(r.name, name)) continue;
    // A reference to one of the two arrays, so the write below lands in `effect` or `music`
    // itself. Music and StopMusic share a slot: one event cannot both start and stop the music.
    const CueRule*(&slot)[2] = r.action == CueAction::Effect ? effect : music;
    const int general = r.level == 0 ? 1 : 0;
    // Filled once, so a later row of the same kind and scope is ignored.
    if (!slot[general]) slot[general] = &r;
  }
  std::vector<const CueRule*> rows;
  // In level 9 "Death" gives "horn" from the level's row; in level 4, which has no such row, it
  // falls back to "hit".
  if (const CueRule* e = effect[0] ? effect[0] : effect[1]) rows.push_back(e);
  if (const CueRule* m = music[0] ? music[0] : music[1]) rows.push_back(m);
  return rows;
}

}  // namespace dw
