/*
 * Opens and closes the pause menu and carries out its choices. Whether the menu object is active
 * is the only record of being open, and the runtime clock's paused flag is switched along with it.
 * Inside the menu, card and confirm take turns. Volume, vibration and language changes go to their
 * owners first, then refresh reads the values back and redraws the rows.
 */
#include "game/menu/pause_menu.h"

#include <cmath>
#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/panels.h"
#include "game/core/progress.h"
#include "game/sound/sound_director.h"
#include "game/text/language.h"
#include "game/text/text_ids.h"

namespace dw {

namespace {
const Color kSwitchOn{0.235f, 0.604f, 0.290f, 1.0f};   // the game's green (#3c9a4a)
const Color kSwitchOff{0.478f, 0.518f, 0.573f, 1.0f};  // a grey that reads on the dark card

// Rounds before the cast, which would otherwise cut a product just under a whole percent down by
// one.
void showVolume(Image* fill, Text* value, float volume) {
  if (fill) fill->setFillAmount(volume);
  if (value) value->text = fmt::format("{}%", static_cast<int>(std::lround(volume * 100)));
}
}  // namespace

// Works in whole tenths, so repeated presses gather no float error: 0.34 one step up is 3 + 1
// tenths, 0.4, and 1.0 one step up is 11, clamped back to 1.0.
float PauseMenu::steppedVolume(float volume, int steps) {
  const long tenths = std::lround(volume * 10) + steps;
  return static_cast<float>(std::clamp(tenths, 0L, 10L)) / 10.0f;
}

bool PauseMenu::isOpen() const { return menu && menu->activeSelf(); }

void PauseMenu::update() {
  const Input* input = Runtime::current().find<Input>();
  if (!input) return;
  // Does nothing to a menu that is already open, so a confirmation on screen stays there.
  if (input->wentToBackground()) Open();
  if (!input->keyPressed("Escape")) return;
  // Escape steps back: out of the confirmation, out of the menu, or into it.
  if (confirm && confirm->activeSelf()) {
    // Tested before isOpen, because the menu stays active under the confirmation and Resume would
    // close both.
    CancelReset();
  } else if (isOpen()) {
    Resume();
  } else {
    Open();
  }
}

// The paused flag belongs to the runtime and outlives this component, so destroying an open menu
// must clear it.
void PauseMenu::onDestroy() {
  if (isOpen() && Runtime::hasCurrent()) setPaused(false);
}

void PauseMenu::setPaused(bool paused) {
  Runtime::current().time().paused = paused;
  log::info("game {}", paused ? "paused" : "goes on");
}

// Puts the card back in front each time, since ConfirmReset closes the menu with the confirmation
// still active. The rows are refreshed before the menu shows.
void PauseMenu::Open() {
  if (!menu || isOpen()) return;
  if (card) card->setActive(true);
  if (confirm) confirm->setActive(false);
  refresh();
  menu->setActive(true);
  setPaused(true);
}

// The guard keeps a call on a closed menu from touching the paused flag.
void PauseMenu::Resume() {
  if (!isOpen()) return;
  menu->setActive(false);
  setPaused(false);
}

void PauseMenu::Home() {
  Resume();
  SetPanel::GoHome();
}

void PauseMenu::stepMusic(int steps) {
  if (SoundDirector* d = SoundDirector::Instance()) d->setMusicVolume(steppedVolume(d->settings().musicVolume, steps));
  refresh();
}

void PauseMenu::stepEffects(int steps) {
  if (SoundDirector* d = SoundDirector::Instance()) d->setEffectsVolume(steppedVolume(d->settings().effectsVolume, steps));
  refresh();
}

void PauseMenu::ToggleVibration() {
  if (SoundDirector* d = SoundDirector::Instance()) d->ToggleVibration();
  refresh();
}

void PauseMenu::NextLanguage() {
  language::choose(language::next());
  refresh();
}

void PauseMenu::AskReset() {
  if (card) card->setActive(false);
  if (confirm) confirm->setActive(true);
}

void PauseMenu::CancelReset() {
  if (confirm) confirm->setActive(false);
  if (card) card->setActive(true);
}

void PauseMenu::ConfirmReset() {
  log::info("pause menu: progress reset");
  // Cleared before Home, so the dog choice comes up after the reset.
  resetProgress();
  Home();
}

void PauseMenu::refresh() {
  const SoundDirector* d = SoundDirector::Instance();
  // Without a sound director the rows show the default settings.
  const Settings settings = d ? d->settings() : Settings{};
  showVolume(musicFill.get(), musicValue.get(), settings.musicVolume);
  showVolume(effectsFill.get(), effectsValue.get(), settings.effectsVolume);
  if (Text* t = vibrationLabel.get())
    t->setTextId(std::string(settings.vibration ? text_ids::kSwitchOn : text_ids::kSwitchOff));
  if (Text* t = languageLabel.get()) {
    const std::string code = language::current();
    // The code stands as the label when no choice matches it.
    t->text = code;
    for (const language::Choice& c : language::choices())
      if (c.code == code) t->text = c.name;
  }
  if (Image* plate = vibrationPlate.get()) plate->color = settings.vibration ? kSwitchOn : kSwitchOff;
}

}  // namespace dw
