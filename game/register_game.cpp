/*
 * Gathers the register functions of the game's modules into one call and supplies the values of
 * its start rule.
 */
#include "game/register_game.h"

#include "engine/scene/reflect.h"
#include "game/core/register_core.h"
#include "game/input/register_input.h"
#include "game/levels/register_levels.h"
#include "game/menu/register_menu.h"
#include "game/props/register_props.h"
#include "game/sound/register_sound.h"
#include "game/text/language.h"
#include "game/util/register_util.h"

namespace dw {

void registerGameTypes(TypeRegistry& registry) {
  registerCoreTypes(registry);
  registerInputTypes(registry);
  registerUtilTypes(registry);
  registerPropsTypes(registry);
  registerLevelTypes(registry);
  registerSoundTypes(registry);
  registerMenuTypes(registry);
}

// Passes the address of language::stored and not a value, so nothing is looked up when the rule is
// made.
StartRule gameStartRule() { return {"LevelNum", "Level/", &language::stored}; }

}  // namespace dw
