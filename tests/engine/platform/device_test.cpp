/*
 * Checks the services a game asks of its device: language, screen size, GUIDs, random numbers and
 * the log file. Pure helpers such as languageFromLocale and formatGuid are tested through tables,
 * then Device itself is run on top of them. Screen size, environment and log settings are shared
 * by the process, so the tests that change them also put them back.
 */
#include "engine/platform/device.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/platform/files.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/text_pattern.h"

namespace dw {
namespace {

// The third group must start with 4, the version, and the fourth with 8, 9, a or b, the variant.
const char* const kGuidText = "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$";

TEST(Device, LanguageFromLocaleName) {
  struct Case {
    const char* locale;
    const char* language;
  };
  // Only the language code before the region, encoding or modifier counts, in either letter case.
  // It must match as a whole: "english" is not taken for "en".
  const Case cases[] = {
      {"zh_CN.UTF-8", "Chinese"}, {"zh_TW", "Chinese"},   {"en_US", "English"},  {"en", "English"},
      {"EN_gb.utf8", "English"},  {"de_DE@euro", "German"}, {"ja_JP.UTF-8", "Japanese"}, {"pt-BR", "Portuguese"},
      {"C", "Unknown"},           {"POSIX", "Unknown"},   {"", "Unknown"},       {"xx_YY", "Unknown"},
      {"english", "Unknown"},
  };
  for (const Case& c : cases) EXPECT_EQ(Device::languageFromLocale(c.locale), c.language) << c.locale;
}

TEST(Device, LanguageTakesTheFirstSetLocaleVariable) {
  struct Case {
    Device::LocaleEnvironment environment;
    const char* language;
  };
  // Each row empties one more variable from the front, so the next one decides. In "fr_FR:en", a
  // list, the first entry wins.
  const Case cases[] = {
      {{"fr_FR:en", "de_DE", "ru_RU", "en_US"}, "French"},
      {{"", "de_DE.UTF-8", "ru_RU", "en_US"}, "German"},
      {{"", "", "ru_RU", "en_US"}, "Russian"},
      {{"", "", "", "zh_CN.UTF-8"}, "Chinese"},
      {{"", "", "", ""}, "Unknown"},
  };
  for (const Case& c : cases) EXPECT_EQ(Device::languageFromEnvironment(c.environment), c.language) << c.language;

  // LANGUAGE is cleared first, since a value set on the machine could win over the LC_ALL given
  // here.
  testing::ScopedEnvironment language("LANGUAGE", std::nullopt);
  testing::ScopedEnvironment all("LC_ALL", "ko_KR.UTF-8");
  EXPECT_EQ(Device().systemLanguage(), "Korean");
}

TEST(Device, ScreenSizeDefaultsToPortraitFullHd) {
  Device device;
  EXPECT_EQ(device.screenSize().width, 1080);
  EXPECT_EQ(device.screenSize().height, 1920);
  device.setScreenSize({750, 1334});
  EXPECT_EQ(device.screenSize().width, 750);
  EXPECT_EQ(device.screenSize().height, 1334);
  EXPECT_EQ(screen::width(), 750.0f) << "one screen size for the whole engine";
  device.setScreenSize({1080, 1920});
  EXPECT_EQ(Device::productName(), "Dogwork");
}

TEST(Device, GuidTextHasVersionAndVariantWhateverTheBits) {
  // All zeros and all ones show that the fixed bits are both set and cleared as needed.
  const std::uint64_t patterns[] = {0, ~0ull, 0x0123456789abcdefull, 0xfedcba9876543210ull};
  for (std::uint64_t high : patterns) {
    for (std::uint64_t low : patterns) {
      const std::string text = Device::formatGuid(high, low);
      EXPECT_TRUE(testing::matchesWhole(text, kGuidText)) << text;
    }
  }
  // Only two digits change. The c after 89ab becomes the version 4; the leading f, binary 1111,
  // keeps its low two bits and becomes 1011, which is b.
  EXPECT_EQ(Device::formatGuid(0x0123456789abcdefull, 0xfedcba9876543210ull), "01234567-89ab-4def-bedc-ba9876543210");

  Device device;
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string guid = device.newGuid();
    EXPECT_TRUE(testing::matchesWhole(guid, kGuidText)) << guid;
    seen.insert(guid);
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(Device, SeededRunsRepeatAndGuidsDoNotShiftGameNumbers) {
  Device first, second;
  first.seed(42);
  second.seed(42);
  EXPECT_EQ(first.newGuid(), second.newGuid());
  // Game numbers must stay in step even so, which needs GUIDs to draw from a sequence of their
  // own.
  second.newGuid();  // an extra GUID on one side only
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(first.randomFloat(-2.5f, 7.0f), second.randomFloat(-2.5f, 7.0f));
    ASSERT_EQ(first.randomInt(-3, 1000), second.randomInt(-3, 1000));
  }

  Device other;
  other.seed(43);
  // Seeding again restarts the sequence, so the first numbers of both seeds are compared.
  first.seed(42);
  EXPECT_NE(first.randomFloat(0, 1), other.randomFloat(0, 1));
}

TEST(Device, RandomNumbersStayInTheirRanges) {
  Device device;
  device.seed(7);
  std::set<int> ints;
  for (int i = 0; i < 2000; ++i) {
    const float value = device.randomFloat(1.5f, 2.0f);
    ASSERT_GE(value, 1.5f);
    ASSERT_LE(value, 2.0f);
    const int whole = device.randomInt(-2, 3);
    ASSERT_GE(whole, -2);
    ASSERT_LT(whole, 3) << "max is excluded";
    ints.insert(whole);
  }
  // Both ends of the range turn up: -2 is included and 2 is the last value below the excluded 3.
  EXPECT_EQ(ints, (std::set<int>{-2, -1, 0, 1, 2}));
  EXPECT_EQ(device.randomFloat(4.0f, 4.0f), 4.0f);
  EXPECT_EQ(device.randomInt(5, 5), 5);
  // An empty or reversed range gives back its lower argument.
  EXPECT_EQ(device.randomInt(5, 1), 5);
  // The width of this range is 2^32 - 1, too large for an int, so it must be worked out in a wider
  // or unsigned type.
  const int extreme = device.randomInt(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  EXPECT_LT(extreme, std::numeric_limits<int>::max());
}

TEST(Device, LogFileIsAttachedInTheDataFolder) {
  testing::TempFolder temp;
  Files files;
  files.setDataDirOverride(temp.path());
  log::setQuiet(true);
  ASSERT_TRUE(Device().attachLogFile(files));
  log::info("attached for the test");
  // Takes the log off the temporary file before it is read back and its folder goes away.
  log::attachFile({});
  log::setQuiet(false);
  EXPECT_NE(testing::readFile(temp / "dogwork.log").find("attached for the test"), std::string::npos);
}

}  // namespace
}  // namespace dw
