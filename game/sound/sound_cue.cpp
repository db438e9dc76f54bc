/*
 * Decides which of an object's cues play for an event, and keeps the strength and length of each
 * vibration a cue can name.
 */
#include "game/sound/sound_cue.h"

#include <array>

namespace dw {

namespace {
// Indexed by the value of Vibration, so the rows must stay in the enum's order. A missing row
// would leave a null name, which vibrationNames() cannot turn into a string.
constexpr std::array<VibrationMoment, 7> kVibrations{{
    {"", 0.0f, 0},
    {"win", 0.5f, 250},
    {"lose", 1.0f, 400},
    {"bark", 0.4f, 60},
    {"bite", 0.8f, 120},
    {"wire", 0.6f, 80},
    {"car", 0.7f, 150},
}};
}  // namespace

// A value outside the enum gives the None row.
const VibrationMoment& vibrationMoment(Vibration vibration) {
  const auto index = static_cast<std::size_t>(vibration);
  return index < kVibrations.size() ? kVibrations[index] : kVibrations[0];
}

std::vector<std::string> vibrationNames() {
  std::vector<std::string> names;
  for (const VibrationMoment& v : kVibrations) names.emplace_back(v.name);
  return names;
}

bool SoundCue::answers(CueTrigger trigger, std::string_view name, int playing) const {
  if (trigger != on || (level != 0 && level != playing)) return false;
  if (trigger == CueTrigger::Parameter || trigger == CueTrigger::AnimationEvent) return parameter == name;
  return true;
}

// With level 3 playing and cues for levels 0, 3 and 0 in that order, the second replaces the first
// and the third is refused, so the level 3 cue plays. StopMusic competes with Music for the same
// place.
std::vector<const SoundCue*> chooseCues(const std::vector<SoundCue*>& cues, CueTrigger trigger, std::string_view name,
                                        int playing) {
  const SoundCue* effect = nullptr;
  const SoundCue* music = nullptr;
  auto prefer = [](const SoundCue*& chosen, const SoundCue* cue) {
    // A later cue wins unless the chosen one is for this level and the later one for every level.
    if (!chosen || chosen->level == 0 || cue->level != 0) chosen = cue;
  };
  for (const SoundCue* c : cues) {
    if (!c->enabled() || !c->answers(trigger, name, playing)) continue;
    prefer(c->action == CueAction::Effect ? effect : music, c);
  }
  std::vector<const SoundCue*> chosen;
  if (effect) chosen.push_back(effect);
  if (music) chosen.push_back(music);
  return chosen;
}

}  // namespace dw
