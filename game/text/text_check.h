#pragma once
// The check-assets rule for the string tables: every language has every id English has (and no
// other), every id a template or the code shows is in them, every character is one the game's font
// draws, and no text overflows its box on a 450x800 screen in any language.
#include <filesystem>
#include <string>
#include <vector>

namespace dw {

/// Every problem of the string tables under the assets folder `assetsRoot`, one line each.
std::vector<std::string> checkTextTables(const std::filesystem::path& assetsRoot);

}  // namespace dw
