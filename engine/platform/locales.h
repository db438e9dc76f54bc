#pragma once
// The languages the system's user prefers, most wanted first.
#include <string>
#include <vector>

namespace dw {

/// Locale names such as "de-DE" or "es": the browser's own list in a page, SDL's preferred locales
/// elsewhere (empty when the system says nothing).
std::vector<std::string> preferredLocales();

}  // namespace dw
