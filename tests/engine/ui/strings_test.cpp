// The string tables: reading a table, looking words up with English behind every other language, a
// missing or broken table falling back to English, and texts of templates and copies taking the words
// of their ids, again at once when the language changes.
#include "engine/ui/strings.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/files.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflect.h"
#include "engine/scene/runtime.h"
#include "engine/scene/template_instantiate.h"
#include "engine/scene/template_library.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/text.h"
#include "tests/engine/platform/temp_folder.h"

namespace dw {
namespace {

TEST(Strings, ATableIsAnObjectOfStrings) {
  // An empty object is a valid table but empty text is not, and one value that is no string
  // rejects the whole table.
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {R"({"a": "A", "b.c": "B\nC"})", true}, {"{}", true},          {R"(["a"])", false},
      {R"({"a": 1})", false},                 {R"({"a": null})", false}, {"{", false},
      {"", false},
  };
  for (const auto& c : cases) {
    std::string problem;
    EXPECT_EQ(Strings::parse(c.text, problem).has_value(), c.ok) << c.text;
    // The problem text is filled exactly when parsing fails, so a caller can show it without a
    // further check.
    EXPECT_EQ(problem.empty(), c.ok) << c.text << ": " << problem;
  }
  // The code is the part before the first dash or underscore, in lower case.
  EXPECT_EQ(languageCodeOf("de-AT"), "de");
  EXPECT_EQ(languageCodeOf("es_MX.UTF-8"), "es");
  EXPECT_EQ(languageCodeOf("DE"), "de");
}

// Writes three tables and a template to a temporary folder: English complete, Spanish without
// "bye", and "xx" broken by a number.
class StringsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry is global and outlasts a single test, so the types are registered just the
    // first time.
    if (!TypeRegistry::global().find("Text")) registerUiTypes(TypeRegistry::global());
    testing::writeFile(assets / "text/en.json", R"({"language.name": "English", "hi": "Hello", "bye": "Goodbye"})");
    testing::writeFile(assets / "text/es.json", R"({"language.name": "Español", "hi": "Hola"})");
    testing::writeFile(assets / "text/xx.json", R"({"hi": 7})");
    testing::writeFile(assets / "Panel.json", R"({"name": "Panel", "components": [{"type": "Text", "textId": "hi"}],
      "children": [{"name": "Off", "active": false, "components": [{"type": "Text", "textId": "bye"}]},
                   {"name": "Plain", "components": [{"type": "Text", "text": "as it is"}]}]})");
    // The tables are written and the root is set before Strings is added, so it can find them from
    // the start.
    files().setAssetsRoot(assets.path());
    strings = &runtime.add<Strings>(Phase::Service, files());
    library.setAssetsRoot(assets.path());
  }
  // The file access is global too and must not keep pointing at a folder that goes away with this
  // test.
  void TearDown() override { files().setAssetsRoot({}); }
  // Needs an object that has a Text component; there is no check for null.
  static const std::string& textOf(GameObject* o) { return o->getComponent<Text>()->text; }

  // Declared first and therefore destroyed last, after the runtime and the library that read from
  // it.
  testing::TempFolder assets;
  Runtime runtime;
  Strings* strings = nullptr;
  TemplateLibrary library;
};

TEST_F(StringsTest, WordsComeFromTheLanguageInUseThenEnglishThenTheId) {
  // "xx" is listed although its table cannot be used: being listed does not mean that use() will
  // succeed.
  EXPECT_EQ(strings->languages(), (std::vector<std::string>{"en", "es", "xx"}));
  EXPECT_EQ(strings->language(), "en");
  EXPECT_EQ(strings->get("hi"), "Hello");
  EXPECT_TRUE(strings->use("es"));
  EXPECT_EQ(strings->get("hi"), "Hola");
  EXPECT_EQ(strings->get("bye"), "Goodbye") << "an id the table lacks shows the English words";
  EXPECT_EQ(strings->get("nowhere"), "nowhere");
  EXPECT_FALSE(strings->has("nowhere"));
  EXPECT_EQ(strings->nameOf("es"), "Español");
  EXPECT_EQ(strings->nameOf("en"), "English");
  // The first wish with a table wins: French has none, "es-MX" shortens to "es", and so "en" is
  // not reached.
  EXPECT_EQ(strings->pick({"fr-FR", "es-MX", "en"}), "es");
  EXPECT_EQ(strings->pick({"fr"}), "en");
  EXPECT_EQ(strings->pick({}), "en");
}

TEST_F(StringsTest, AMissingOrBrokenTableLeavesEnglish) {
  for (const char* code : {"xx", "zz"}) {
    // Starts each round from Spanish, so that ending in English shows a real fall back and not a
    // language left unchanged.
    ASSERT_TRUE(strings->use("es"));
    EXPECT_FALSE(strings->use(code)) << code;
    EXPECT_EQ(strings->language(), "en") << code;
    EXPECT_EQ(strings->get("hi"), "Hello") << code;
  }
}

TEST_F(StringsTest, TextsTakeTheWordsOfTheirIdsAndChangeWithTheLanguageAtOnce) {
  const auto tpl = library.load("Panel");
  ASSERT_NE(tpl, nullptr);
  GameObject* panel = instantiate(*tpl, runtime.scene());
  GameObject* off = panel->findChild("Off");
  EXPECT_EQ(textOf(panel), "Hello");
  EXPECT_EQ(textOf(off), "Goodbye") << "an inactive object's text has its words too";
  EXPECT_EQ(textOf(panel->findChild("Plain")), "as it is");

  int changes = 0;
  strings->changed.add([&] { ++changes; });
  // Passing the scene is what lets the texts already in it change within this call.
  ASSERT_TRUE(strings->use("es", &runtime.scene()));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(textOf(panel), "Hola") << "switched before the next frame, without a step";
  // Spanish lacks "bye", so this text keeps the English words after the switch.
  EXPECT_EQ(textOf(off), "Goodbye");
  EXPECT_EQ(textOf(panel->findChild("Plain")), "as it is");
  EXPECT_EQ(textOf(instantiate(*panel, runtime.scene())), "Hola") << "a copy of a live tree";
  EXPECT_EQ(textOf(instantiate(*tpl, runtime.scene())), "Hola") << "a template instantiated later";

  Text* code = panel->getComponent<Text>();
  code->setTextId("bye");
  EXPECT_EQ(code->text, "Goodbye");
  ASSERT_TRUE(strings->use("en", &runtime.scene()));
  // The text follows its new id: with the old one, "hi", the switch would have brought back
  // "Hello".
  EXPECT_EQ(code->text, "Goodbye");
  EXPECT_EQ(textOf(panel->findChild("Plain")), "as it is");
}

}  // namespace
}  // namespace dw
