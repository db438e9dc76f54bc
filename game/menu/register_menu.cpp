/*
 * Adds PauseMenu to the type registry, with its object references as fields and its button actions
 * as methods.
 */
#include "game/menu/register_menu.h"

#include "engine/scene/reflect.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/menu/pause_menu.h"

namespace dw {

void registerMenuTypes(TypeRegistry& registry) {
  // The registered methods take no arguments, which is why each volume has a Down and an Up method
  // around the private step methods. steppedVolume, isOpen and the private helpers stay out of the
  // registry. A new row in the menu needs its references and its action added here to be found by
  // name.
  registry.add<PauseMenu>("PauseMenu")
      .field("menu", &PauseMenu::menu)
      .field("card", &PauseMenu::card)
      .field("confirm", &PauseMenu::confirm)
      .field("musicFill", &PauseMenu::musicFill)
      .field("musicValue", &PauseMenu::musicValue)
      .field("effectsFill", &PauseMenu::effectsFill)
      .field("effectsValue", &PauseMenu::effectsValue)
      .field("vibrationLabel", &PauseMenu::vibrationLabel)
      .field("vibrationPlate", &PauseMenu::vibrationPlate)
      .field("languageLabel", &PauseMenu::languageLabel)
      .method("Open", &PauseMenu::Open)
      .method("Resume", &PauseMenu::Resume)
      .method("Home", &PauseMenu::Home)
      .method("MusicDown", &PauseMenu::MusicDown)
      .method("MusicUp", &PauseMenu::MusicUp)
      .method("EffectsDown", &PauseMenu::EffectsDown)
      .method("EffectsUp", &PauseMenu::EffectsUp)
      .method("ToggleVibration", &PauseMenu::ToggleVibration)
      .method("NextLanguage", &PauseMenu::NextLanguage)
      .method("AskReset", &PauseMenu::AskReset)
      .method("CancelReset", &PauseMenu::CancelReset)
      .method("ConfirmReset", &PauseMenu::ConfirmReset);
}

}  // namespace dw
