// The player's language in the real game: English unless told, a switch that every text on screen
// follows before the next frame, the choice kept in settings.json for the next start, a language
// with no table (or one that cannot be read) leaving English, and the result lines in each language.
#include "game/text/language.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/game_runtime.h"
#include "engine/platform/files.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/strings.h"
#include "engine/ui/text.h"
#include "game/sound/settings.h"
#include "game/sound/sound_director.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/levels/game_run.h"
#include "tests/levels/in_process_game.h"

namespace dw {
namespace {

// Runs the game inside the test process on a given data folder, so the tests can switch the
// language between two frames and read the texts at once. Building a second one on the same folder
// plays the part of a restart.
class LanguageGame {
 public:
  explicit LanguageGame(const std::filesystem::path& data, const std::string& language = "") {
    GameOptions o = testing::phoneGameOptions(data);
    o.level = 1;
    // Empty means that no language was asked for: the game then takes the stored one, or English.
    o.language = language;
    game_ = makeGameRuntime(o);
    std::vector<std::string> errors;
    // An EXPECT, because the fatal ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_NE(game_->startMain(errors), nullptr);
    step();
    // The row with Home and Sound, as it shows during a level.
    if (GameObject* row = game_->runtime().scene().findIncludingInactive("setPanel")) row->setActive(true);
    step();
  }
  // The file access is shared by the whole process, so the assets root is cleared for whatever
  // test comes next. This runs before the game itself is destroyed, as members go after the
  // destructor's body.
  ~LanguageGame() { files().setAssetsRoot({}); }
  // One frame of a thirtieth of a second. Tests that claim something holds before the next frame
  // must not call it in between.
  void step() { game_->runtime().stepOnce(1.0f / 30.0f); }
  // Searches inactive objects too, so a label can be read while its panel is hidden. A missing
  // object or Text gives "(no <path>)", which makes the failed comparison name the path instead of
  // crashing.
  std::string text(const char* path) {
    GameObject* o = game_->runtime().scene().findIncludingInactive(path);
    const Text* t = o ? o->getComponent<Text>() : nullptr;
    return t ? t->text : "(no " + std::string(path) + ")";
  }

 private:
  std::unique_ptr<GameRuntime> game_;
};

// These four cover level text, the start plate and the two buttons of the row; the sound label is
// the one whose words also depend on the mute state.
constexpr const char* kGoal = "LevelOnePanel/Goal/Label";
constexpr const char* kStart = "stapToStartBtn/Plate/Label";
constexpr const char* kHome = "setPanel/setBtn/Label";
constexpr const char* kSound = "setPanel/muteBtn/Label";

// Three starts on one data folder. The inner blocks end each game before the file is read or the
// next game begins, so what carries over is what was stored on disk.
TEST(Language, ASwitchReachesEveryTextBeforeTheNextFrameAndIsKeptForTheNextStart) {
  testing::TempFolder data;
  {
    LanguageGame game(data.path());
    EXPECT_EQ(language::current(), "en");
    EXPECT_EQ(game.text(kGoal), "Which one carries drugs?");
    EXPECT_EQ(game.text(kSound), "Sound");
    const auto choices = language::choices();
    // An ASSERT, since the next lines index the three entries.
    ASSERT_EQ(choices.size(), 3u);
    // Code and name of each choice joined into one string, which also fixes the order: de, en, es.
    // That is why the language after "en" is "es".
    EXPECT_EQ(choices[0].code + choices[0].name + choices[1].code + choices[1].name + choices[2].code + choices[2].name,
              "deDeutschenEnglishesEspañol");
    EXPECT_EQ(language::next(), "es");

    // Counts the notifications: one switch must raise the event exactly once.
    int changes = 0;
    ASSERT_NE(language::changed(), nullptr);
    language::changed()->add([&] { ++changes; });
    ASSERT_TRUE(language::choose("de"));
    EXPECT_EQ(changes, 1);
    // No frame has run since the switch.
    EXPECT_EQ(game.text(kGoal), "Wer hat Drogen dabei?");
    EXPECT_EQ(game.text(kStart), "Tippen zum Starten");
    EXPECT_EQ(game.text(kHome), "Menü");
    EXPECT_EQ(game.text(kSound), "Ton");
    // Done after the switch and again without a frame. The label goes from "Ton" to "Stumm", so
    // the words for the new state must come from the German table.
    SoundDirector::Instance()->ToggleMute();
    EXPECT_EQ(game.text(kSound), "Stumm") << "words the code picks follow the language too";
    EXPECT_FALSE(language::choose("fr"));
    EXPECT_EQ(language::current(), "de") << "a language with no table changes nothing";
    EXPECT_EQ(game.text(kGoal), "Wer hat Drogen dabei?");
  }
  std::string problem;
  // Reads what the finished game left on disk, through the same parser the settings tests cover.
  const Settings stored = Settings::parse(testing::readFile(data / "settings.json"), problem);
  EXPECT_EQ(stored.language, "de");
  EXPECT_TRUE(stored.muted) << "the sound settings and the language are kept side by side";
  {
    // No language is passed, so "de" and the muted label can come only from the stored file.
    LanguageGame game(data.path());
    EXPECT_EQ(language::current(), "de");
    EXPECT_EQ(game.text(kGoal), "Wer hat Drogen dabei?");
    EXPECT_EQ(game.text(kSound), "Stumm");
  }
  {
    LanguageGame game(data.path(), "es");
    EXPECT_EQ(game.text(kGoal), "¿Quién lleva drogas?") << "a language asked for beats the stored one";
  }
}

// The unusable language must not cost the rest of the file: the label reads "Muted", so the mute
// setting was still taken.
TEST(Language, AStoredLanguageWithNoTableStartsInEnglish) {
  testing::TempFolder data;
  testing::writeFile(data / "settings.json", R"({"language": "fr", "muted": true})");
  LanguageGame game(data.path());
  EXPECT_EQ(language::current(), "en");
  EXPECT_EQ(game.text(kGoal), "Which one carries drugs?");
  EXPECT_EQ(game.text(kSound), "Muted");
}

TEST(Language, ABrokenTableShowsEnglishWithAnErrorLine) {
  // A copy of the assets whose German table is cut short.
  testing::TempFolder assets;
  // The complete folder is copied because the game runs on it, and the damage must not reach the
  // real assets.
  std::filesystem::copy(std::filesystem::path(DOGWORK_SOURCE_DIR) / "assets", assets.path(),
                        std::filesystem::copy_options::recursive);
  // The string and the object are never closed, so this is not valid JSON.
  testing::writeFile(assets / "text/de.json", R"({"level1.goal": "Wer hat)");
  testing::GameRun run("language-broken");
  // The exit code stays 0: the broken table costs the player the language, not the game.
  ASSERT_EQ(run.run({}, "--assets '" + assets.path().string() + "' --language de --level 1 --seconds 0.5"), 0) << run.output();
  EXPECT_NE(run.output().find("the texts of language \"de\" cannot be read (text/de.json"), std::string::npos) << run.output();
  const auto goal = run.object("LevelOnePanel/Goal/Label");
  // Must hold before the components are indexed below; an object that was not found would have
  // none.
  ASSERT_TRUE(goal.is_object());
  for (const auto& c : goal["components"]) {
    if (c.value("type", "") == "Text") {
      EXPECT_EQ(c["fields"].value("text", ""), "Which one carries drugs?");
    }
  }
}

// No tap follows the start, so the dog runs on into the barrier and the level is lost. The run
// stops when the lose panel appears, or after 30 seconds at the latest.
TEST(Language, TheResultLinesSpeakTheLanguage) {
  const struct {
    const char* language;
    const char* line;
  } cases[] = {
      {"en", "Your dog ran into a barrier."},
      {"es", "Tu perro chocó con una barrera."},
      {"de", "Dein Hund ist gegen eine Schranke gelaufen."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    // The language is part of the name, so the runs keep apart.
    testing::GameRun run(std::string("language-lines-") + c.language);
    ASSERT_EQ(run.run({R"js({"at": 0.5, "tap": "tapToStartBtn"})js"},
                      std::string("--language ") + c.language + " --level 2 --until-active losePanel --timeout 30"),
              0)
        << run.output();
    // Stays empty if the panel has no Text component, and the comparison below then fails with an
    // empty line.
    std::string message;
    const auto panel = run.object("losePanel/Card/Message");
    for (const auto& comp : panel["components"]) {
      if (comp.value("type", "") == "Text") message = comp["fields"].value("text", "");
    }
    EXPECT_EQ(message, c.line);
  }
}

}  // namespace
}  // namespace dw
