// The player's settings file: each key read on its own, bad values taking their defaults, and the
// written file reading back as the same settings.
#include "game/sound/settings.h"

#include <gtest/gtest.h>

#include <string>

namespace dw {
namespace {

// Builds the expected settings one field at a time. The language defaults to empty, so a case that
// names no language also demands that parse leaves it empty, as it must for "../en" or 7.
Settings with(bool muted, float music, float effects, bool vibration, std::string language = "") {
  Settings s;
  s.language = std::move(language);
  s.muted = muted;
  s.musicVolume = music;
  s.effectsVolume = effects;
  s.vibration = vibration;
  return s;
}

// Result and message are checked together. With musicVolume 1.5 and effectsVolume 0.4, the first
// is out of range and falls back to 1, the second is kept, and a problem is reported. Text that is
// not a JSON object gives plain defaults and a problem.
TEST(Settings, EachKeyIsReadOnItsOwnAndABadValueTakesItsDefault) {
  const struct {
    const char* text;
    Settings want;
    // True when parse must leave a message. An unknown key or an empty language is no problem; a
    // wrong type, a volume outside 0 to 1 or a malformed language is.
    bool problem;
  } cases[] = {
      {"{}", {}, false},
      {R"({"muted": true, "musicVolume": 0.25, "effectsVolume": 0, "vibration": false})", with(true, 0.25f, 0, false), false},
      {R"({"musicVolume": 0.5, "other": [1, 2]})", with(false, 0.5f, 1, true), false},
      {R"({"musicVolume": 1.5, "effectsVolume": 0.4})", with(false, 1, 0.4f, true), true},
      {R"({"musicVolume": -0.1, "muted": true})", with(true, 1, 1, true), true},
      {R"({"effectsVolume": "loud", "vibration": false})", with(false, 1, 1, false), true},
      {R"({"vibration": 0, "muted": "yes"})", {}, true},
      {R"({"musicVolume": null})", {}, true},
      {"[true]", {}, true},
      {"not json", {}, true},
      {"", {}, true},
      {R"({"muted": true)", {}, true},
      {R"({"language": "de", "muted": true})", with(true, 1, 1, true, "de"), false},
      {R"({"language": "pt-br"})", with(false, 1, 1, true, "pt-br"), false},
      {R"({"language": ""})", {}, false},
      {R"({"language": "../en", "vibration": false})", with(false, 1, 1, false), true},
      {R"({"language": "DE"})", {}, true},
      {R"({"language": 7})", {}, true},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so a message from an earlier one cannot count here.
    std::string problem;
    EXPECT_EQ(Settings::parse(c.text, problem), c.want) << c.text;
    EXPECT_EQ(!problem.empty(), c.problem) << c.text << ": " << problem;
  }
}

// Volumes pass through decimal text, so they are compared with float tolerance and the other
// fields exactly.
TEST(Settings, TheWrittenFileReadsBackAsTheSameSettings) {
  for (const Settings& s : {Settings{}, with(true, 0.3f, 0.7f, false, "es"), with(false, 0, 1, true)}) {
    std::string problem;
    const Settings back = Settings::parse(s.text(), problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(back.muted, s.muted);
    EXPECT_FLOAT_EQ(back.musicVolume, s.musicVolume);
    EXPECT_FLOAT_EQ(back.effectsVolume, s.effectsVolume);
    EXPECT_EQ(back.vibration, s.vibration);
    EXPECT_EQ(back.language, s.language);
  }
  // The comma belongs to the search: 0.3f widened to double would print as 0.30000001192092896,
  // and without the comma a longer number starting with 0.3 would pass as well.
  EXPECT_NE(with(true, 0.3f, 0.7f, false).text().find("\"musicVolume\": 0.3,"), std::string::npos)
      << "volumes are written as the player set them, not as the nearest float";
}

}  // namespace
}  // namespace dw
