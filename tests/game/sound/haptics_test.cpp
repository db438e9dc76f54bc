// Vibrations on the moments that matter, seen through the haptics log of headless runs of the real
// levels: each moment once per event, in order, and none when the player switched them off.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/levels/game_run.h"

namespace dw {
namespace {

// The moments the run's haptics log holds, in order.
std::vector<std::string> moments(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  std::ifstream in(dir / "haptics_log.jsonl");
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line).at("moment"));
  return out;
}

const char* const kStart = R"js({"at": 0.5, "tap": "tapToStartBtn"})js";

std::string tapAt(double at, const char* target) {
  return std::string(R"({"at": )") + std::to_string(at) + R"(, "tap": ")" + target + "\"}";
}

struct HapticRun {
  const char* name;
  std::vector<std::string> script;
  const char* flags;
  std::vector<std::string> moments;
};

const std::vector<HapticRun>& runs() {
  static const std::vector<HapticRun> r = {
      // The bomb: the dog bites each wire through in the right order, and the bomb is safe.
      {"k9-3-wires",
       {kStart, tapAt(1.5, "blue"), tapAt(9.0, "red"), tapAt(16.5, "yellow")},
       "--level 3 --until-active winnerPanel --timeout 40",
       {"bite", "wire", "bite", "wire", "bite", "wire", "win"}},
      // The crossing: each tapped car is barked to a stop.
      {"svc-3-cars",
       {kStart, tapAt(1.5, "Car_17A"), tapAt(4.5, "Car_15D"), tapAt(8.0, "Car_6E"), tapAt(11.5, "Car_14D")},
       "--level 9 --until-active winnerPanel --timeout 40",
       {"car", "bark", "car", "bark", "car", "bark", "car", "bark", "win"}},
      // Barking at the innocent girl loses.
      {"k9-1-bark",
       {R"js({"at": 0.5, "tap": "stapToStartBtn"})js", tapAt(1.5, "Girl_Normal0607 (1)"), tapAt(6.0, "barkBtn")},
       "--level 1 --until-active losePanel --timeout 30",
       {"bark", "lose"}},
  };
  return r;
}

TEST(HapticRuns, EachMomentVibratesOncePerEvent) {
  for (const HapticRun& c : runs()) {
    testing::GameRun run(std::string("haptics-") + c.name);
    ASSERT_EQ(run.run(c.script, c.flags), 0) << c.name << run.output();
    EXPECT_EQ(moments(run.dir()), c.moments) << c.name;
  }
}

TEST(HapticRuns, SwitchedOffInTheSettingsNothingVibratesAndSoundStillPlays) {
  const HapticRun& c = runs().back();
  testing::GameRun run("haptics-off");
  std::ofstream(run.dir() / "settings.json") << R"({"vibration": false})";
  ASSERT_EQ(run.run(c.script, c.flags), 0) << run.output();
  EXPECT_EQ(moments(run.dir()), std::vector<std::string>{});
  std::ifstream sounds(run.dir() / "sound_log.jsonl");
  std::string text((std::istreambuf_iterator<char>(sounds)), {});
  EXPECT_NE(text.find("\"bark\""), std::string::npos);
}

}  // namespace
}  // namespace dw
