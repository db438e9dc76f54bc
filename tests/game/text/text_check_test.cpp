// The check-assets rule for the string tables, on a small assets folder: sound as written, then
// broken one way at a time, each break found and named.
#include "game/text/text_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/game_runtime.h"
#include "engine/platform/files.h"
#include "game/register_game.h"
#include "tests/engine/platform/temp_folder.h"

namespace dw {
namespace {

using testing::writeFile;

// A panel on a canvas without scaling: one label 200x40 pixels at 20 px, and the mute button's label.
// The tables hold the ids the game's code shows (text_ids.h) besides the panel's.
std::string panel(const std::string& labelFields, const std::string& rootComponents = "") {
  // Puts the two arguments into the JSON as they are: labelFields follows a comma inside the Text
  // component, so it must be one or more complete members without a trailing comma, and
  // rootComponents fills the list on the panel itself. The mute label is anchored to all four
  // edges with no size of its own, so its box is the button's 120x40.
  return R"({"name": "Panel", "components": [)" + rootComponents + R"(], "children": [{"name": "Canvas",
    "components": [{"type": "Canvas"}], "children": [
      {"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [200, 40]},
                                       {"type": "Text", "fontSize": 20, )" + labelFields + R"(}]},
      {"name": "muteBtn", "components": [{"type": "RectTransform", "sizeDelta": [120, 40]},
                                         {"type": "MuteButton", "label": "Canvas/muteBtn/Label"}],
       "children": [{"name": "Label", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                                     {"type": "Text", "fontSize": 20, "textId": "shell.sound"}]}]}]}]})";
}

// The reference the other table is measured against: both must hold the same ids.
const char* kEnglish = R"({"language.name": "English", "hi": "Hello there", "shell.sound": "Sound", "shell.muted": "Muted", "pause.on": "On", "pause.off": "Off"})";
// Same ids as the English table, with words short enough for their boxes, so any problem found
// comes from the break a case makes.
const char* kGerman = R"({"language.name": "Deutsch", "hi": "Hallo", "shell.sound": "Ton", "shell.muted": "Stumm", "pause.on": "An", "pause.off": "Aus"})";

// The first case must come out clean. Each later one replaces a single file and must give exactly
// one problem.
TEST(TextCheck, EachBreakOfTheTablesIsFoundAndNamed) {
  // The JSON names components of the game itself, such as MuteButton and ResultLines, so their
  // types are registered before the first check.
  registerAllTypes(&registerGameTypes);
  struct Case {
    const char* what;
    // Path of the file to replace, relative to the assets folder; empty leaves the set as written.
    std::string file;
    std::string text;
    std::string want;  // a piece of the one problem expected; "" for none
  };
  // The panel's label still asks for "hi" when this table is used. Since one problem is expected,
  // the gap is reported for the table and not again for the label.
  const std::string withoutHi = R"({"language.name": "Deutsch", "shell.sound": "Ton", "shell.muted": "Stumm", "pause.on": "An", "pause.off": "Aus"})";
  // The long greeting has 29 characters at 20 px in a 200x40 box. "Stummgeschaltet" can be found
  // only through the MuteButton, because its label itself names "shell.sound". The last case is
  // valid JSON but not an object, and must give one problem rather than one for every id that is
  // then unknown.
  const Case cases[] = {
      {"as written", "", "", ""},
      {"a language lacks an id", "text/de.json", withoutHi, "text/de.json: no \"hi\""},
      {"a language has an id English lacks", "text/de.json",
       R"({"language.name": "Deutsch", "hi": "Hallo", "bye": "Tschüss", "shell.sound": "Ton", "shell.muted": "Stumm", "pause.on": "An", "pause.off": "Aus"})",
       "text/de.json: \"bye\" is not in the English table"},
      {"a template names an id no table has", "Panel.json", panel(R"("textId": "nope")"),
       "text id \"nope\" is in no string table"},
      {"a level's lose line names an id no table has", "Panel.json",
       panel(R"("textId": "hi")", R"({"type": "ResultLines", "loseLine": "gone"})"), "text id \"gone\" is in no string table"},
      {"words too long for their box", "text/de.json",
       R"({"language.name": "Deutsch", "hi": "Hallo und herzlich willkommen", "shell.sound": "Ton", "shell.muted": "Stumm", "pause.on": "An", "pause.off": "Aus"})",
       "Panel.json Panel/Canvas/Label: \"hi\" in de overflows its 200x40 box"},
      {"the mute button's second label too long", "text/de.json",
       R"({"language.name": "Deutsch", "hi": "Hallo", "shell.sound": "Ton", "shell.muted": "Stummgeschaltet", "pause.on": "An", "pause.off": "Aus"})",
       "muteBtn/Label: \"shell.muted\" in de overflows"},
      {"a character the font does not draw", "text/de.json",
       R"({"language.name": "Deutsch", "hi": "Hallo 中", "shell.sound": "Ton", "shell.muted": "Stumm", "pause.on": "An", "pause.off": "Aus"})", "U+4E2D"},
      {"a text with words and no id", "Panel.json", panel(R"("text": "Hello")"), "\"Hello\" has no text id"},
      {"no English table", "text/en.json", "[]", "text/en.json: missing or broken"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for every case, so one break does not carry over into the next.
    testing::TempFolder assets;
    writeFile(assets / "text/en.json", kEnglish);
    writeFile(assets / "text/de.json", kGerman);
    writeFile(assets / "Panel.json", panel(R"("textId": "hi")"));
    // Comes after the three sound files, because it overwrites one of them.
    if (!c.file.empty()) writeFile(assets / c.file, c.text);
    const std::vector<std::string> problems = checkTextTables(assets.path());
    // The temporary folder goes away at the end of this round, so the shared file access must not
    // keep pointing at it.
    files().setAssetsRoot({});
    if (c.want.empty()) {
      // The message is evaluated only when the expectation fails, and then the list has a first
      // entry.
      EXPECT_TRUE(problems.empty()) << problems.front();
      continue;
    }
    // Exactly one, so a break that sets off follow-on reports fails too. The message shows the
    // first and the last problem to tell what came extra.
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "none" : problems.front() + " ... " + problems.back());
    EXPECT_NE(problems.front().find(c.want), std::string::npos) << problems.front();
  }
}

}  // namespace
}  // namespace dw
