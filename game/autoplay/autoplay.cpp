/*
 * Plays the game without a player, either one given level or scene or the whole sequence, and
 * reports how each level went. The main loop runs a frame, records it if asked, then lets the
 * session read the resulting scene and act through the simulated input, so a tap takes effect in a
 * later frame. The session decides from what is on screen: result panels first, then the start
 * button, then the level's bot. It ends the loop by returning false, and the report it filled
 * gains the run's totals.
 */
#include "game/autoplay/autoplay.h"

#include <chrono>
#include <cstdlib>
#include <fmt/format.h>
#include <memory>

#include "engine/app/live_input.h"
#include "engine/app/session_recording.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/platform/files.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/autoplay/bot_context.h"
#include "game/autoplay/level_bots.h"

namespace dw {
namespace {

// The level object shown under "LevelRoot", or nullptr.
GameObject* shownLevel(const Scene& scene) {
  const GameObject* root = scene.find("LevelRoot");
  if (!root) return nullptr;
  for (const auto& child : root->children()) {
    if (child->activeInHierarchy()) return child.get();
  }
  return nullptr;
}

// "Level3(Clone)" -> "Level3".
std::string templateOf(const GameObject& level) {
  std::string name = level.name();
  const auto clone = name.find("(Clone)");
  // Erases to the end of the name, so "Level3(Clone)(Clone)" also gives "Level3".
  if (clone != std::string::npos) name.erase(clone);
  return name;
}

// The start button of a level, if it still waits for its tap.
const char* startButton(const BotContext& context) {
  for (const char* name : {"tapToStartBtn", "stapToStartBtn"}) {
    if (context.shown(name)) return name;
  }
  return nullptr;
}

// The session in progress: one attempt at the level shown, and the results so far.
class Session {
 public:
  Session(const AutoplayOptions& options, Runtime& runtime, LiveInput& hands)
      : options_(options), context_(runtime, hands), all_(!options.level && options.scene.empty()) {}

  // Looks at the frame just run and acts; false once the session is over.
  bool frame() {
    GameObject* level = shownLevel(runtimeScene());
    // With no active level there is nothing to judge, so the session waits; the tap cooldown
    // stands still meanwhile.
    if (!level) return true;
    // A restarted level is a new object, so a changed pointer marks a new attempt even when the
    // name is the same.
    if (level != attemptLevel_) newAttempt(*level);
    // Taken after newAttempt, whose push_back may move the rows and would leave an earlier
    // reference dangling.
    LevelResult& row = report_.levels[row_];
    if (cooldown_ > 0) --cooldown_;

    // Comes before the outcome check because in a full run this level is left by choosing a dog,
    // not by a result panel.
    if (row.level == "Level13" && all_) return dogChoice();
    const LevelBot::Outcome outcome = bot_ ? bot_->outcome(context_) : LevelBot::panelOutcome(context_);
    if (outcome == LevelBot::Outcome::Won) {
      // The win can stay visible for several frames while the next button is tapped; the first one
      // fixes the time.
      if (!row.won) {
        row.won = true;
        row.gameTime = context_.time() - rowStart_;
        if (row.level == "Level6") k9Done_ = true;
        if (row.level == "Level12") serviceDone_ = true;
      }
      if (!all_) return finish(true);
      return tapOnce("nextBtn");
    }
    if (outcome == LevelBot::Outcome::Lost) {
      // Handles a loss once per attempt; newAttempt clears the flag. With maxTries 3, losses on
      // tries 1 and 2 lead to a restart and the loss on try 3 ends the session.
      if (!lost_) {
        lost_ = true;
        if (row.tries >= options_.maxTries) {
          row.stuck = fmt::format("lost {} tries; last: {}", row.tries, bot_ ? bot_->doing() : "no bot");
          row.gameTime = context_.time() - rowStart_;
          return finish(false);
        }
      }
      return tapOnce("restartBtn");
    }
    if (const char* start = startButton(context_)) return tapOnce(start);
    if (!bot_) {
      row.stuck = "no bot plays this level";
      return finish(false);
    }
    bot_->play(context_);
    // The limit applies to one attempt, while the row's game time runs from the first try, so it
    // can exceed attemptSeconds.
    if (context_.time() - attemptStart_ > options_.attemptSeconds) {
      row.stuck = fmt::format("no result after {:.0f} s; last: {}", options_.attemptSeconds, bot_->doing());
      row.gameTime = context_.time() - rowStart_;
      return finish(false);
    }
    return true;
  }

  AutoplayReport& report() { return report_; }

 private:
  Scene& runtimeScene() const { return Runtime::current().scene(); }

  void newAttempt(GameObject& level) {
    attemptLevel_ = &level;
    attemptStart_ = context_.time();
    lost_ = false;
    const std::string name = templateOf(level);
    bot_ = makeLevelBot(name);
    // The same level, not yet won, is a retry: it keeps its row and rowStart_, so the reported
    // time covers all tries. A level shown again after a win gets a new row.
    if (!report_.levels.empty() && report_.levels[row_].level == name && !report_.levels[row_].won) {
      ++report_.levels[row_].tries;
      return;
    }
    // The dog choice is passed once a level follows it.
    if (!report_.levels.empty() && report_.levels[row_].level == "Level13") {
      report_.levels[row_].won = true;
      report_.levels[row_].gameTime = context_.time() - rowStart_;
    }
    LevelResult row;
    row.level = name;
    row.tries = 1;
    report_.levels.push_back(row);
    row_ = report_.levels.size() - 1;
    rowStart_ = context_.time();
  }

  // The dog choice: the police dog first, then the service dog, then the end.
  bool dogChoice() {
    LevelResult& row = report_.levels[row_];
    // The flags are set by winning Level6 and Level12, the last level of each dog, so this choice
    // is met again after each series.
    if (k9Done_ && serviceDone_) {
      row.won = true;
      return finish(true);
    }
    if (context_.shown("trainMeBtn")) return tapOnce("trainMeBtn");
    return tapOnce(k9Done_ ? "serviceBtn" : "kNineBtn");
  }

  // Taps a button the runner needs, at most every few frames so the tap lands before the next.
  bool tapOnce(const char* name) {
    // A skipped tap isn't queued: frame() reads the screen again next time and asks anew if the
    // button is still needed. Returning true lets callers pass the result on as "keep going".
    if (cooldown_ > 0 || context_.busy()) return true;
    // frame() counts down before acting, so a tap at frame 10 allows the next at frame 16. A
    // failed tap sets no cooldown and is retried at once.
    if (context_.tap(name)) cooldown_ = 6;
    return true;
  }

  // Returns false whatever the result, because frame() uses false for "over"; success is carried
  // by the report.
  bool finish(bool ok) {
    report_.ok = ok;
    return false;
  }

  // Held by reference, so the options must outlive the session.
  const AutoplayOptions& options_;
  BotContext context_;
  bool all_;
  AutoplayReport report_;
  std::size_t row_ = 0;
  double rowStart_ = 0;
  // Compared but never dereferenced, since the level it points to may already be destroyed.
  GameObject* attemptLevel_ = nullptr;
  double attemptStart_ = 0;
  std::unique_ptr<LevelBot> bot_;
  bool lost_ = false;
  int cooldown_ = 0;
  bool k9Done_ = false, serviceDone_ = false;
};

// "Level8" -> "service 2", as a player knows the levels.
std::string describe(const std::string& level) {
  if (level == "Level13") return "dog choice";
  if (level.rfind("Level", 0) == 0) {
    // Text without a leading number gives 0, which fits neither range, so the name is returned
    // unchanged.
    const int n = std::atoi(level.c_str() + 5);
    if (n >= 1 && n <= 6) return fmt::format("police dog {}", n);
    if (n >= 7 && n <= 12) return fmt::format("service dog {}", n - 6);
  }
  return level;
}

}  // namespace

std::string AutoplayReport::table() const {
  std::string out = fmt::format("{:<10} {:<14} {:<7} {:>9} {:>6}\n", "level", "", "result", "game s", "tries");
  for (const LevelResult& r : levels) {
    out += fmt::format("{:<10} {:<14} {:<7} {:>9.2f} {:>6}\n", r.level, describe(r.level), r.won ? "won" : "stuck",
                       r.gameTime, r.tries);
    // A row can read "stuck" with no reason, for example when the window closes during the level.
    if (!r.stuck.empty()) out += fmt::format("  stuck: {}\n", r.stuck);
  }
  return out;
}

AutoplayReport runAutoplay(const AutoplayOptions& options) {
  const auto wallStart = std::chrono::steady_clock::now();
  GameOptions gameOptions = options.game;
  gameOptions.level = options.level;
  gameOptions.scene = options.scene;
  // Fills in a fixed seed before the runtime is built; the recording header below dereferences it.
  if (!gameOptions.seed) gameOptions.seed = 1;
  auto game = makeGameRuntime(gameOptions);
  Runtime& rt = game->runtime();
  LiveInput hands;
  game->input().setBackend(&hands);

  AutoplayReport failed;
  SessionRecorder recorder;
  if (options.record) {
    std::string error;
    // Opened before the main scene starts, so a recording that can't be written ends the run
    // early.
    if (!recorder.open(*options.record, SessionRecorder::headerFor(*game, *gameOptions.seed), error)) {
      failed.error = error;
      return failed;
    }
  }
  std::vector<std::string> errors;
  if (!game->startMain(errors)) {
    failed.error = "cannot start the main scene";
    for (const auto& e : errors) failed.error += "\n" + e;
    return failed;
  }

  Session session(options, rt, hands);
  for (;;) {
    float dt = options.dt;
    if (options.frame) {
      // The callback replaces the step below, so it has to advance the runtime itself; it returns
      // the frame's length, negative to stop.
      dt = options.frame(rt);
      if (dt < 0) {
        session.report().error = "the window was closed";
        break;
      }
    } else {
      rt.stepOnce(dt);
    }
    // Written before the session acts, so the input and scene hash belong to the step just run,
    // not to the reaction to it.
    if (recorder.isOpen()) {
      recorder.frame(dt, game->input(), static_cast<int>(screen::width()), static_cast<int>(screen::height()),
                     sceneStateHash(rt.scene()));
    }
    if (!session.frame()) break;
  }
  recorder.close();
  AutoplayReport report = std::move(session.report());
  // A failed dump turns even a won run into a failure and replaces any earlier error.
  if (options.dumpScene &&
      !files().writeFileAtomic(*options.dumpScene, dumpSceneText(rt.scene(), rt.time().frameCount, rt.time().time))) {
    report.ok = false;
    report.error = "cannot write the scene dump " + options.dumpScene->string();
  }
  report.gameSeconds = rt.time().time;
  report.frames = rt.time().frameCount;
  report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  return report;
}

}  // namespace dw
