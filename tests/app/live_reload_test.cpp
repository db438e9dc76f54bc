// Live reload end to end: the real program plays level 1 of a copy of the real assets through the
// control protocol (`run --headless --control stdio --watch`), and the test saves files into that copy
// between frames, the way a designer's editor does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/engine/platform/temp_folder.h"
#include "tests/levels/game_run.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using dw::testing::readFile;
using dw::testing::TempFolder;
using dw::testing::writeFile;

// The program under control: one state line read for each control line written.
class Controlled {
 public:
  Controlled(const fs::path& assets, const fs::path& data) {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return;
    const std::string binary = dw::testing::GameRun::binary();
    const std::string log = (data / "stderr.txt").string();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(toChild[0], 0);
      ::dup2(fromChild[1], 1);
      const int err = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(err, 2);
      ::close(toChild[1]);
      ::close(fromChild[0]);
      const std::string a = assets.string(), d = data.string();
      ::execl(binary.c_str(), binary.c_str(), "run", "--headless", "--control", "stdio", "--watch", "--level", "1",
              "--seed", "3", "--assets", a.c_str(), "--data-dir", d.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    in_ = ::fdopen(toChild[1], "w");
    out_ = ::fdopen(fromChild[0], "r");
  }
  ~Controlled() {
    if (in_) std::fclose(in_);
    if (out_) std::fclose(out_);
    if (pid_ > 0) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }

  /// Reads the state line of the frame just run, then sends `control` (running the next frame).
  json step(const json& control = json::object()) {
    std::string line;
    for (int c; out_ && (c = std::fgetc(out_)) != EOF && c != '\n';) line.push_back(static_cast<char>(c));
    if (in_) {
      std::fputs((control.dump() + "\n").c_str(), in_);
      std::fflush(in_);
    }
    return json::parse(line, nullptr, false);
  }
  /// The frames' state lines after `frames` more frames with no input.
  json after(int frames) {
    json last;
    for (int i = 0; i < frames; ++i) last = step();
    return last;
  }

 private:
  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
};

class LiveReloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(fs::path(DOGWORK_SOURCE_DIR) / "assets", assets_.path() / "assets", fs::copy_options::recursive);
    level_ = assets_ / "assets" / "Level" / "Level1.json";
    original_ = json::parse(readFile(level_));
  }
  // The level template with an empty object of this name added under its root.
  std::string levelWith(const std::string& marker) const {
    json level = original_;
    level["children"].push_back({{"name", marker}});
    return level.dump(2);
  }
  // Paths of the watched objects in a state line ("" for one not found).
  static std::vector<std::string> paths(const json& state) {
    std::vector<std::string> out;
    for (const auto& w : state["watched"]) out.push_back(w.value("found", false) ? w["path"].get<std::string>() : "");
    return out;
  }
  static int levelsShown(const json& state) {
    int n = 0;
    for (const auto& o : state["dump"]["objects"]) n += o["path"] == "Main/LevelRoot/Level1(Clone)";
    return n;
  }
  std::string log() const { return readFile(data_ / "stderr.txt"); }

  TempFolder assets_, data_;
  fs::path level_;
  json original_;
};

TEST_F(LiveReloadTest, ASavedLevelTemplateRestartsTheLevelAndABrokenOneKeepsTheLastGoodVersion) {
  Controlled game(assets_ / "assets", data_.path());
  game.step({{"watch", {"FirstMarker", "SecondMarker"}}});
  EXPECT_EQ(paths(game.after(10)), (std::vector<std::string>{"", ""}));

  writeFile(level_, levelWith("FirstMarker"));
  game.step();
  const json saved = game.step({{"dump", true}});
  EXPECT_EQ(paths(saved), (std::vector<std::string>{"Main/LevelRoot/Level1(Clone)/FirstMarker", ""}));
  EXPECT_EQ(levelsShown(game.step()), 1) << "the level shown before is gone";

  // Half a template: nothing changes on screen but the problem, which the log names as the asset check does.
  writeFile(level_, "{\"children\": [");
  const json broken = game.after(3);
  EXPECT_EQ(paths(broken), (std::vector<std::string>{"Main/LevelRoot/Level1(Clone)/FirstMarker", ""}));
  EXPECT_NE(log().find("Level/Level1.json: /: malformed JSON"), std::string::npos) << log();
  EXPECT_NE(log().find("Level/Level1.json has problems and is not loaded"), std::string::npos) << log();

  // A nested template with a problem holds the level back too, until it is mended.
  const fs::path dog = assets_ / "assets" / "actors" / "PoliceDog.json";
  const std::string dogText = readFile(dog);
  writeFile(dog, R"({"components": [{"type": "NoSuchComponent"}]})");
  writeFile(level_, levelWith("SecondMarker"));
  EXPECT_EQ(paths(game.after(3)), (std::vector<std::string>{"Main/LevelRoot/Level1(Clone)/FirstMarker", ""}));
  EXPECT_NE(log().find("actors/PoliceDog.json: /components/0"), std::string::npos) << log();

  writeFile(dog, dogText);
  EXPECT_EQ(paths(game.after(3)), (std::vector<std::string>{"", "Main/LevelRoot/Level1(Clone)/SecondMarker"}));
  EXPECT_NE(log().find("every asset is sound again"), std::string::npos) << log();
  game.step({{"quit", true}});
}

TEST_F(LiveReloadTest, SavedAnimationsSoundsAndTextsAreTakenAndBrokenOnesAreNot) {
  const fs::path root = assets_ / "assets";
  const std::string person = readFile(root / "animations/Person.json");
  json sounds = json::parse(readFile(root / "audio/sounds.json"));
  const std::size_t soundCount = sounds["sounds"].size();
  json english = json::parse(readFile(root / "text/en.json"));
  english["level1.goal"] = "Who has the drugs?";
  json badSounds = sounds;
  badSounds["sounds"]["bark"]["duration"] = -1;
  struct Case {
    const char* file;
    std::string text;
    std::vector<std::string> logged;
  };
  const std::vector<Case> cases = {
      {"animations/Person.json", json::parse(person).dump(1), {"live reload: animations/Person.json saved; "}},
      {"audio/sounds.json", sounds.dump(1), {"live reload: audio/sounds.json saved; " + std::to_string(soundCount) + " sounds"}},
      {"audio/sounds.json", badSounds.dump(1),
       {"audio/sounds.json: /sounds/bark/duration", "audio/sounds.json has problems and is not loaded"}},
      {"animations/Person.json", "{\"clips\": 3}", {"animations/Person.json: /clips", "animations/Person.json has problems"}},
      {"text/en.json", english.dump(1), {"live reload: text/en.json saved; the texts take its words"}},
      {"text/en.json", R"({"level1.goal": 1})", {"text/en.json: \"level1.goal\" is not a string", "text/en.json has problems"}},
  };
  Controlled game(root, data_.path());
  game.after(10);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.text.substr(0, 40));
    const std::size_t before = log().size();
    writeFile(root / c.file, c.text);
    const json state = game.after(2);
    EXPECT_TRUE(state.contains("frame")) << "the game runs on";
    const std::string logged = log().substr(before);
    for (const std::string& line : c.logged) EXPECT_NE(logged.find(line), std::string::npos) << logged;
    EXPECT_EQ(logged.find(" 0 animators took it"), std::string::npos) << "the level's people play the asset";
  }
  // The saved words are on screen, and the broken table after them changed nothing.
  bool shown = false;
  game.step({{"dump", true}});
  const json dumped = game.step();
  for (const auto& o : dumped["dump"]["objects"]) {
    if (o["path"] != "Main/LevelRoot/Level1(Clone)/Canvas/LevelOnePanel/Goal/Label") continue;
    for (const auto& c : o["components"]) shown = shown || (c["type"] == "Text" && c["fields"]["text"] == "Who has the drugs?");
  }
  EXPECT_TRUE(shown);
  game.step({{"quit", true}});
}

}  // namespace
}  // namespace dw
