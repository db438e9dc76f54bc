// `dogwork sounds`: the recipes of the sounds file as WAV files, run as a separate process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/dogwork_program.h"
#include "tests/engine/platform/temp_folder.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using dw::testing::readFile;
using dw::testing::TempFolder;
using dw::testing::writeFile;

// Reads from the highest byte down, so the bytes 44 AC 00 00 give 0xAC44, which is 44100. The cast
// to unsigned char keeps bytes above 0x7F from being sign-extended. At most 4 bytes fit the
// result, and the range must lie inside the string.
std::uint32_t little(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// Checks a 16-bit mono 44.1 kHz PCM file of `seconds` that is not silent.
void expectWav(const fs::path& file, double seconds) {
  SCOPED_TRACE(file.string());
  const std::string w = readFile(file);
  // The header takes 44 bytes; stopping here keeps the fixed offsets below inside the string.
  ASSERT_GE(w.size(), 44u);
  EXPECT_EQ(w.substr(0, 4), "RIFF");
  // The RIFF size does not count its own tag and size field, hence the 8.
  EXPECT_EQ(little(w, 4, 4), w.size() - 8);
  EXPECT_EQ(w.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(little(w, 16, 4), 16u);
  EXPECT_EQ(little(w, 20, 2), 1u);  // PCM
  EXPECT_EQ(little(w, 22, 2), 1u);  // mono
  EXPECT_EQ(little(w, 24, 4), 44100u);
  EXPECT_EQ(little(w, 28, 4), 44100u * 2);
  EXPECT_EQ(little(w, 32, 2), 2u);
  EXPECT_EQ(little(w, 34, 2), 16u);
  EXPECT_EQ(w.substr(36, 4), "data");
  const std::uint32_t samples = little(w, 40, 4) / 2;
  EXPECT_EQ(little(w, 40, 4), w.size() - 44);
  // At 44100 samples a second, 0.1 s gives 4410 samples and 0.25 s gives 11025. Rounding absorbs
  // the inexact product.
  EXPECT_EQ(samples, static_cast<std::uint32_t>(std::lround(seconds * 44100)));
  int peak = 0;
  for (std::uint32_t i = 0; i < samples; ++i) {
    // The 16-bit cast restores the sign, and widening to int before abs keeps -32768
    // representable.
    peak = std::max(peak, std::abs(static_cast<int>(static_cast<std::int16_t>(little(w, 44 + 2 * i, 2)))));
  }
  EXPECT_GT(peak, 1000) << "silent";
}

class SoundsModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    binary_ = dw::testing::dogworkProgram();
    writeFile(assets_ / "audio/sounds.json", R"({"sounds": {
      "beep": {"duration": 0.1, "layers": [{"wave": "square", "freq": [880, 880]}]},
      "hum": {"duration": 0.25, "loop": true, "layers": [{"wave": "saw", "freq": [110, 110]}]}}})");
  }

  // Returns the exit code, or -1 if the shell did not exit normally. Both output streams go to one
  // file in the scratch folder, so messages are found whichever stream they use.
  int run(const std::string& arguments, std::string* output = nullptr) {
    const fs::path out = scratch_ / "output.txt";
    const std::string command = "'" + binary_ + "' sounds " + arguments + " > '" + out.string() + "' 2>&1 < /dev/null";
    const int status = std::system(command.c_str());
    if (output) *output = readFile(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string assets() const { return "--assets '" + assets_.path().string() + "'"; }

  std::string binary_;
  TempFolder assets_, scratch_;
};

TEST_F(SoundsModeTest, WritesTheRecipesAskedForAtTheirLengths) {
  struct Case {
    std::string names;
    std::vector<std::string> written;
  };
  // No names means every recipe. The expected names are in alphabetical order because the files
  // found are sorted, whatever order was asked for.
  const std::vector<Case> cases = {
      {"", {"beep", "hum"}},
      {"hum", {"hum"}},
      {"hum beep", {"beep", "hum"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    const fs::path out = scratch_ / "out" / "nested";  // missing folders are made
    // Without this the "hum" case would still find the beep.wav of the case before it.
    fs::remove_all(scratch_ / "out");
    std::string output;
    ASSERT_EQ(run(assets() + " --out '" + out.string() + "' " + c.names, &output), 0) << output;
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(out)) found.push_back(e.path().filename().string());
    std::sort(found.begin(), found.end());
    std::vector<std::string> expected;
    for (const auto& n : c.written) expected.push_back(n + ".wav");
    EXPECT_EQ(found, expected);  // nothing else, no temporary files left behind
    for (const auto& n : c.written) expectWav(out / (n + ".wav"), n == "beep" ? 0.1 : 0.25);
  }
}

TEST_F(SoundsModeTest, RefusesWhatItCannotDoAndWritesNothing) {
  writeFile(scratch_ / "a-file", "x");
  TempFolder brokenAssets, emptyAssets;
  // The recipe lacks its duration, and the message must give the path to the missing value.
  writeFile(brokenAssets / "audio/sounds.json", R"({"sounds": {"beep": {"layers": [{"wave": "sine"}]}}})");
  struct Case {
    std::string arguments;
    int exitCode;
    std::string message;
  };
  const std::string out = " --out '" + (scratch_ / "out").string() + "'";
  // The first case pairs a known name with an unknown one: even the valid "beep" must not be
  // written. Exit codes tell the causes apart: 2 for a bad request or no sounds file, 1 for a
  // broken one, 5 for an output folder that cannot be made.
  const std::vector<Case> cases = {
      {assets() + out + " beep bloop", 2, "no sound named \"bloop\""},
      {"--assets '" + brokenAssets.path().string() + "'" + out, 1, "audio/sounds.json: /sounds/beep/duration: missing"},
      {"--assets '" + emptyAssets.path().string() + "'" + out, 2, "no sounds file"},
      {assets() + " --out '" + (scratch_ / "a-file").string() + "'", 5, "cannot create the folder"},
      {assets(), 2, "--out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    std::string output;
    EXPECT_EQ(run(c.arguments, &output), c.exitCode) << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(scratch_ / "out" / "beep.wav"));
  }
}

TEST_F(SoundsModeTest, EveryRecipeOfTheGameBecomesAFileOfItsLength) {
  const fs::path sounds = fs::path(DOGWORK_SOURCE_DIR) / "assets" / "audio" / "sounds.json";
  const auto book = nlohmann::json::parse(readFile(sounds));
  std::string output;
  ASSERT_EQ(run("--assets '" + (fs::path(DOGWORK_SOURCE_DIR) / "assets").string() + "' --out '" + scratch_.path().string() + "'",
                &output), 0) << output;
  // Looks files up by name instead of listing the folder, since run() puts its output.txt there
  // too.
  for (const auto& [name, recipe] : book["sounds"].items()) expectWav(scratch_ / (name + ".wav"), recipe["duration"].get<double>());
}

}  // namespace
}  // namespace dw
