#pragma once
// The player's language: the languages the game has words for, the one in use, and switching at
// once. The words live in the string tables (engine/ui/strings.h); the choice is the "language" key
// of settings.json.
#include <string>
#include <vector>

#include "engine/core/action.h"

namespace dw {

class Files;

namespace language {

struct Choice {
  std::string code;  // "de"
  std::string name;  // "Deutsch": the language's name in itself
};

/// Every language with a table, sorted by code.
std::vector<Choice> choices();
/// The code of the language in use ("en" when there is no running game).
std::string current();
/// Switches to `code` at once: every text of the scene takes its words before the next frame is
/// drawn, the strings' `changed` signal is raised, and the choice is stored in settings.json. False,
/// with English in use and nothing stored, when `code` has no table or it cannot be read.
bool choose(const std::string& code);
/// The language after the one in use in choices(), wrapping round (for a one-button switch).
std::string next();
/// Raised after every switch; nullptr when there is no running game.
Action<>* changed();
/// The choice stored in settings.json in the data folder ("" for none).
std::string stored(Files& files);

}  // namespace language
}  // namespace dw
