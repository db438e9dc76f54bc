/*
 * Builds the list from one of two sources: in a page, a script returns the languages joined by
 * newlines and a loop splits them; elsewhere SDL's array is walked up to its entry without a
 * language.
 */
#include "engine/platform/locales.h"

#include <SDL2/SDL.h>

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace dw {

std::vector<std::string> preferredLocales() {
  std::vector<std::string> result;
#ifdef __EMSCRIPTEN__
  // The page's own navigator.languages, one a line (navigator.language when the list is missing).
  const char* joined = emscripten_run_script_string(
      "(navigator.languages && navigator.languages.length ? Array.from(navigator.languages)"
      " : [navigator.language || '']).join('\\n')");
  const std::string all = joined ? joined : "";
  // For "de\nen" the first pass takes "de" and restarts at 3; with no newline left, the end is the
  // text's length. Empty lines are skipped.
  for (std::size_t start = 0; start <= all.size();) {
    const std::size_t end = std::min(all.find('\n', start), all.size());
    if (end > start) result.push_back(all.substr(start, end - start));
    start = end + 1;
  }
#else
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    for (const SDL_Locale* l = locales; l->language; ++l) {
      result.push_back(l->country ? std::string(l->language) + "-" + l->country : std::string(l->language));
    }
    SDL_free(locales);
  }
#endif
  return result;
}

}  // namespace dw
