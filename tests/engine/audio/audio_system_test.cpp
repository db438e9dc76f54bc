// The audio system with an output that may not be taking sound yet (a browser page before the first
// tap, or a hidden one): nothing asked for meanwhile reaches the mixer, the music follows when sound
// starts; and the recipes file is checked where the game reads it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/app/game_runtime.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/synth.h"
#include "engine/platform/files.h"
#include "engine/scene/runtime.h"
#include "engine/scene/template_library.h"

namespace dw {
namespace {

// An output whose running state the test switches; the test pulls the mixer itself.
class SwitchedOutput : public AudioOutput {
 public:
  explicit SwitchedOutput(const bool& running) : running_(running) {}
  bool running() const override { return running_; }

 private:
  const bool& running_;
};

class AudioSystemOutput : public testing::Test {
 protected:
  AudioSystemOutput() {
    files_.setAssetsRoot(std::filesystem::path(DOGWORK_SOURCE_DIR) / "assets");
    audio_ = std::make_unique<AudioSystem>(files_, std::make_unique<SwitchedOutput>(running_), false);
  }

  // Pulls `seconds` of sound as the output would; returns the loudest sample.
  float pull(float seconds) {
    std::vector<float> block(2 * 512);
    float peak = 0;
    for (int n = static_cast<int>(std::ceil(seconds * kAudioSampleRate / 512)); n > 0; --n) {
      audio_->mixer().mix(block.data(), 512);
      for (float s : block) peak = std::max(peak, std::abs(s));
    }
    return peak;
  }

  // The output starts (or stops) taking sound and a frame notices it.
  void setRunning(bool running) {
    running_ = running;
    audio_->run(runtime_);
  }

  Files files_;
  Runtime runtime_;
  bool running_ = false;
  std::unique_ptr<AudioSystem> audio_;
};

TEST_F(AudioSystemOutput, SoundsAskedForBeforeTheOutputRunsAreLoggedButNeverBurstOutLater) {
  audio_->run(runtime_);
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(audio_->play("click"));  // more than the mixer's queue holds
  ASSERT_TRUE(audio_->playMusic("music_menu"));
  EXPECT_FALSE(audio_->log().back().heard);
  EXPECT_EQ(audio_->playedSounds().size(), 300u);

  setRunning(true);
  EXPECT_GT(pull(1.5f), 0.01f) << "the music asked for before did not start with the output";
  EXPECT_EQ(audio_->mixer().voicesStarted(), 0u) << "clicks asked for before the output ran were played";

  ASSERT_TRUE(audio_->play("click"));
  EXPECT_TRUE(audio_->log().back().heard);
  pull(0.05f);
  EXPECT_EQ(audio_->mixer().voicesStarted(), 1u);
}

TEST_F(AudioSystemOutput, MusicStoppedWhileTheOutputWasPausedStaysStoppedWhenItReturns) {
  setRunning(true);
  ASSERT_TRUE(audio_->playMusic("music_menu"));
  ASSERT_GT(pull(1.5f), 0.01f);

  setRunning(false);  // a hidden page: the output pulls nothing
  audio_->stopMusic(0.1f);
  EXPECT_FALSE(audio_->log().back().heard);
  setRunning(true);
  pull(0.5f);  // the fade-out
  EXPECT_EQ(pull(0.2f), 0.0f);
}

// Saved recipes while the game runs: the music playing goes on only if its recipe stayed the same.
TEST_F(AudioSystemOutput, EditedRecipesRestartTheMusicOnlyWhenItsOwnRecipeChanged) {
  setRunning(true);
  ASSERT_TRUE(audio_->playMusic("music_menu", 0.0f));
  ASSERT_GT(pull(1.0f), 0.01f);
  SoundBook book = audio_->bank().book();
  for (SoundRecipe& r : book.sounds)
    if (r.name == "click") r.volume = 0.1f;
  audio_->replaceRecipes(book);
  audio_->run(runtime_);
  EXPECT_GT(pull(0.5f), 0.01f) << "another sound's edit stopped the music";

  for (SoundRecipe& r : book.sounds)
    if (r.name == "music_menu") r.volume = 0.0f;
  audio_->replaceRecipes(book);
  audio_->run(runtime_);
  pull(0.5f);  // the cross-fade to the new version
  EXPECT_EQ(pull(0.3f), 0.0f) << "the music went on with its old recipe";
  EXPECT_EQ(audio_->music(), "music_menu");
}

// With the sounds made on a worker, music asked for before its samples exist starts in a later frame.
TEST_F(AudioSystemOutput, MusicAskedForWhileTheWorkerMakesItStartsOnceItIsMade) {
  audio_->makeSoundsInBackground();
  setRunning(true);
  ASSERT_TRUE(audio_->playMusic("music_play", 0.0f));
  for (int frame = 0; frame < 1000 && !audio_->bank().ready("music_play"); ++frame) {
    usleep(10000);
    audio_->run(runtime_);
  }
  ASSERT_TRUE(audio_->bank().ready("music_play"));
  audio_->run(runtime_);
  EXPECT_GT(pull(1.0f), 0.01f);
}

// Without threads the page makes the sounds between frames: no frame makes one, music asked for
// meanwhile is made first and starts once it is complete.
TEST_F(AudioSystemOutput, MusicAskedForWhileTheSoundsAreMadeBetweenFramesStartsOnceItIsMade) {
  audio_->makeSoundsWhenIdle();
  setRunning(true);
  ASSERT_TRUE(audio_->playMusic("music_play", 0.0f));
  for (int frame = 0; frame < 5; ++frame) audio_->run(runtime_);
  EXPECT_FALSE(audio_->bank().ready("music_play"));
  EXPECT_FALSE(audio_->bank().ready("bark")) << "a frame made a sound";
  EXPECT_EQ(pull(0.2f), 0.0f) << "the music started before it was made";
  int calls = 0;
  while (!audio_->bank().ready("music_play") && audio_->makeSoundsFor(0.0)) ++calls;
  ASSERT_TRUE(audio_->bank().ready("music_play"));
  EXPECT_GT(calls, 10) << "the music was made in one go";
  EXPECT_FALSE(audio_->bank().ready("bark")) << "another sound went before the music";
  audio_->run(runtime_);
  EXPECT_GT(pull(1.0f), 0.01f);
  while (audio_->makeSoundsFor(1000.0)) {
  }
  for (const SoundRecipe& r : audio_->bank().book().sounds) EXPECT_TRUE(audio_->bank().ready(r.name)) << r.name;
}

// Made in pieces, a sound someone asks for by name meanwhile is made whole at once and not again.
TEST(SoundBank, ASoundAskedForWhileItIsMadeInPiecesIsMadeOnce) {
  std::vector<std::string> errors;
  const SoundBook book = parseSoundBook(
      R"({"sounds": {"a": {"duration": 0.5, "layers": [{"wave": "noise", "freq": 3000}]},
                     "b": {"duration": 0.1, "layers": [{"wave": "saw", "freq": [220, 110]}]}}})",
      "s.json", errors);
  ASSERT_TRUE(errors.empty());
  SoundBank bank(book);
  ASSERT_TRUE(bank.renderSome(1000));
  EXPECT_FALSE(bank.ready("a"));
  const std::vector<float>* a = bank.samples("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(*a, renderSound(*book.find("a")));
  while (bank.renderSome(1000)) {
  }
  EXPECT_EQ(bank.samples("a"), a) << "made again";
  EXPECT_EQ(*bank.samples("b"), renderSound(*book.find("b")));
}

// The worker and the frame may reach the same sound: each sound is made once, whole, by one of them.
TEST(SoundBank, SoundsMadeOnTheWorkerAreTheSoundsMadeInPlace) {
  Files files;
  files.setAssetsRoot(std::filesystem::path(DOGWORK_SOURCE_DIR) / "assets");
  std::vector<std::string> errors;
  const SoundBook book = parseSoundBook(*files.readAssetText(SoundBank::kRecipesPath), SoundBank::kRecipesPath, errors);
  ASSERT_TRUE(errors.empty());
  ASSERT_GT(book.sounds.size(), 10u);
  SoundBank bank(book);
  ASSERT_TRUE(bank.renderInBackground());
  // From the end, so the frame makes some while the worker makes the others, and they meet.
  for (auto r = book.sounds.rbegin(); r != book.sounds.rend(); ++r) {
    const std::vector<float>* pcm = bank.samples(r->name);
    ASSERT_NE(pcm, nullptr) << r->name;
    EXPECT_EQ(*pcm, renderSound(*r)) << r->name;
    EXPECT_TRUE(bank.ready(r->name));
  }
}

// Edited recipes (live reload): an unchanged sound keeps the very samples the mixer may be reading, a
// changed one is made again from its new recipe, and the old samples stay valid.
TEST(SoundBank, EditedRecipesAreMadeAgainAndUnchangedOnesKeepTheirSamples) {
  std::vector<std::string> errors;
  const char* before = R"({"sounds": {"a": {"duration": 0.1, "layers": [{"wave": "sine", "freq": [440, 440]}]},
                                      "b": {"duration": 0.1, "layers": [{"wave": "saw", "freq": [220, 220]}]}}})";
  const char* after = R"({"sounds": {"a": {"duration": 0.1, "layers": [{"wave": "sine", "freq": [440, 440]}]},
                                     "b": {"duration": 0.2, "layers": [{"wave": "saw", "freq": [330, 330]}]}}})";
  SoundBank bank(parseSoundBook(before, "s.json", errors));
  const std::vector<float>* a = bank.samples("a");
  const std::vector<float>* b = bank.samples("b");
  const std::vector<float> oldB = *b;
  const SoundBook edited = parseSoundBook(after, "s.json", errors);
  ASSERT_TRUE(errors.empty());
  bank.setBook(edited);
  EXPECT_EQ(bank.samples("a"), a);
  EXPECT_FALSE(bank.ready("b"));
  EXPECT_EQ(*bank.samples("b"), renderSound(*edited.find("b")));
  EXPECT_EQ(*b, oldB);
}

TEST(SoundAssets, ABrokenRecipeInTheFileTheGameReadsIsReportedByTheAssetCheck) {
  const auto root = std::filesystem::temp_directory_path() / ("dogwork-sound-assets-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories((root / SoundBank::kRecipesPath).parent_path());
  std::ofstream(root / SoundBank::kRecipesPath) << R"({"sounds": {"yap": {"duration": "short", "layers": []}}})";
  TemplateLibrary library;
  library.setAssetsRoot(root);
  addAssetValidators(library);
  const std::vector<std::string> problems = library.validateAll();
  std::filesystem::remove_all(root);
  const auto reported = [&](const std::string& text) {
    return std::any_of(problems.begin(), problems.end(), [&](const std::string& p) { return p.find(text) == 0; });
  };
  EXPECT_TRUE(reported(std::string(SoundBank::kRecipesPath) + ": /sounds/yap/duration: must be a number"))
      << testing::PrintToString(problems);
  EXPECT_TRUE(reported(std::string(SoundBank::kRecipesPath) + ": /sounds/yap/layers"))
      << testing::PrintToString(problems);
}

}  // namespace
}  // namespace dw
