// The browser build ships the font cut down to the characters of Western European text: every
// character of every string table must survive the cut.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/font.h"
#include "engine/ui/strings.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/text_pattern.h"

namespace dw {
namespace {

// Reads the ranges from the build script itself instead of repeating them here, so a change to the
// cut is tested against the tables at once.
TEST(WebFont, TheCutFontKeepsEveryCharacterOfEveryLanguage) {
  const std::filesystem::path source(DOGWORK_SOURCE_DIR);
  const std::string page = testing::readFile(source / "web/page.cmake");
  // Takes everything between "--unicodes=" and the closing quote as one text, which is split into
  // ranges below.
  const auto m = testing::firstMatch(page, "--unicodes=([^\"]+)\"");
  ASSERT_TRUE(m) << "web/page.cmake names no cut";
  // First and last character of each range, both included.
  std::vector<std::pair<char32_t, char32_t>> kept;
  for (const auto& range : testing::allMatches((*m)[1], "U\\+([0-9A-Fa-f]+)(?:-([0-9A-Fa-f]+))?")) {
    const auto first = static_cast<char32_t>(std::stoul(range[1], nullptr, 16));
    // An entry such as U+20-7E gives two ends; a single one such as U+20AC has no second group and
    // becomes a range of one.
    const auto last = !range[2].empty() ? static_cast<char32_t>(std::stoul(range[2], nullptr, 16)) : first;
    kept.emplace_back(first, last);
  }
  ASSERT_FALSE(kept.empty());
  int tables = 0;
  for (const auto& entry : std::filesystem::directory_iterator(source / "assets" / Strings::kFolder)) {
    std::string problem;
    const auto table = Strings::parse(testing::readFile(entry.path()), problem);
    ASSERT_TRUE(table) << entry.path() << ": " << problem;
    ++tables;
    for (const auto& [id, words] : *table) {
      // The ranges speak of characters, not bytes: "é" is two bytes in UTF-8 but the one character
      // U+00E9.
      for (char32_t c : Font::decodeUtf8(words)) {
        // A line break is not drawn, so the font needs no glyph for it.
        if (c == '\n') continue;
        bool in = false;
        for (const auto& [first, last] : kept) in = in || (c >= first && c <= last);
        EXPECT_TRUE(in) << entry.path().filename() << " \"" << id << "\" has U+" << std::hex << static_cast<unsigned>(c)
                        << ", which the browser's font leaves out";
      }
    }
  }
  // Guards against passing on an empty folder, where the loop would have checked nothing; English,
  // German and Spanish are the least expected.
  EXPECT_GE(tables, 3);
}

}  // namespace
}  // namespace dw
