/*
 * Checks the options, builds a game, plugs one input source into it, steps frames until an end
 * condition holds, and turns the outcome into an exit code and a message. The order of the setup
 * matters: a replay's header goes into the options before the game is built, and its stored values
 * into the store before the template starts. In the loop a frame is stepped first; its figures,
 * recording, state check and end conditions follow. Closing the output files comes last and can
 * still turn a good result into a write failure.
 */
#include "engine/app/headless_run.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include <random>

#include "engine/app/frame_stats.h"
#include "engine/app/session_recording.h"
#include "engine/app/stop_request.h"
#include "engine/input/input.h"
#include "engine/input/monkey_input.h"
#include "engine/input/script_backend.h"
#include "engine/platform/device.h"
#include "engine/platform/files.h"
#include "engine/core/screen.h"
#include "engine/render/render_system.h"
#include "engine/storage/progress_store.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_dump.h"

namespace dw {
namespace {

HeadlessResult failure(int code, std::string message) { return {code, std::move(message), 0}; }

std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) {
    if (!out.empty()) out += '\n';
    out += l;
  }
  return out;
}

}  // namespace

std::uint32_t freshSeed() {
  std::random_device source;
  return source();
}

HeadlessResult runHeadless(const HeadlessOptions& options) {
  stop_request::install();
  // The count belongs to the shared file seam, so it is noted now and compared at the end;
  // failures from before this run do not count against it.
  const int writeFailuresBefore = files().writeFailures();
  std::optional<Recording> replay;
  if (options.replay) {
    std::string error;
    replay = Recording::load(*options.replay, error);
    if (!replay) return failure(2, "cannot replay: " + error);
  }
  if (!replay && !options.seconds && !options.untilActive) {
    return failure(2, "a headless run needs --seconds T or --until-active NAME (or both)");
  }
  // Comparisons with NaN are always false: a NaN limit would never end the run.
  if (!(options.dt > 0.0f) || !std::isfinite(options.dt)) return failure(2, fmt::format("--dt must be above 0, got {}", options.dt));
  // Zero is allowed and still runs one frame, since the time is compared after the step.
  if (options.seconds && !(std::isfinite(*options.seconds) && *options.seconds >= 0)) {
    return failure(2, fmt::format("--seconds must be a number >= 0, got {}", *options.seconds));
  }
  if (options.timeout && !(std::isfinite(*options.timeout) && *options.timeout > 0)) {
    return failure(2, fmt::format("--timeout must be a number above 0, got {}", *options.timeout));
  }

  InputScript script;
  if (options.script) {
    auto text = files().readText(*options.script);
    if (!text) return failure(2, fmt::format("cannot read the input script {}", options.script->string()));
    try {
      script = InputScript::parse(*text, options.script->string());
    } catch (const InputScriptError& e) {
      return failure(2, e.what());
    }
  }

  GameOptions gameOptions = options.game;
  if (options.screenshot) gameOptions.drawing = true;
  if (replay) {
    gameOptions.seed = replay->header.seed;
    gameOptions.screenWidth = replay->header.screenWidth;
    gameOptions.screenHeight = replay->header.screenHeight;
    gameOptions.level = replay->header.level;
    gameOptions.scene = replay->header.scene;
  }
  // Chosen here and not left to the runtime, because the recording's header needs the seed, which
  // is dereferenced below.
  if (options.record && !gameOptions.seed) gameOptions.seed = freshSeed();
  auto game = makeGameRuntime(gameOptions);
  Runtime& rt = game->runtime();
  if (replay) {
    // The store as the session found it; keys the recording does not know are left as they are.
    for (const auto& [key, value] : replay->header.store) game->store().setInt(key, value);
  }
  SessionRecorder recorder;
  if (options.record) {
    std::string error;
    if (!recorder.open(*options.record, SessionRecorder::headerFor(*game, *gameOptions.seed), error)) {
      return failure(kExitWriteFailed, error);
    }
  }
  ScriptedInput backend(std::move(script), rt.scene());
  MonkeyInput monkey(options.monkey.value_or(0));
  std::optional<ReplayInput> replayInput;
  // A replay wins over the monkey, and the monkey over the script; with none of them the scripted
  // backend plays an empty script.
  if (replay) {
    replayInput.emplace(*replay);
    game->input().setBackend(&*replayInput);
  } else if (options.monkey) {
    game->input().setBackend(&monkey);
  } else {
    game->input().setBackend(&backend);
  }

  FrameStatsMeter meter;
  FrameStatsFile statsFile;
  if (options.stats) {
    std::string error;
    if (!statsFile.open(*options.stats, error)) return failure(2, error);
    meter.attach(rt);
  }

  std::vector<std::string> errors;
  if (!game->start(options.mainTemplate, errors)) {
    return failure(2, fmt::format("cannot start the \"{}\" template:\n{}", options.mainTemplate, joinLines(errors)));
  }

  // With --seconds 30 the default is max(600, 90) = 600 s; with --seconds 900 it is max(600, 960)
  // = 960 s, so the requested time can pass before the timeout does.
  const double timeout = options.timeout.value_or(std::max(600.0, options.seconds.value_or(0.0) + 60.0));
  HeadlessResult result;
  for (std::size_t frame = 0;; ++frame) {
    float dt = options.dt;
    if (replay) {
      if (frame >= replay->frames.size()) {
        result = {0, fmt::format("replayed {} frames ({:.3f} s of game time)", frame, rt.time().time), 0};
        if (!replay->endedEarly.empty()) {
          result.message += fmt::format("; the recording ended early ({}), every complete frame was played", replay->endedEarly);
        }
        break;
      }
      const RecordedFrame& f = replay->frames[frame];
      dt = f.dt;
      // Size and input are set before the step, so that the frame runs under the conditions it was
      // recorded with.
      if (Vec2(f.screenWidth, f.screenHeight) != screen::size()) device().setScreenSize({f.screenWidth, f.screenHeight});
      replayInput->setFrame(frame);
    }
    if (statsFile.isOpen()) meter.begin();
    rt.stepOnce(dt);
    if (statsFile.isOpen()) {
      meter.stepped(rt);
      meter.end();
      statsFile.write(meter.last());
    }
    // Hashing walks the whole scene: only for a recording or a replay.
    const std::uint32_t stateHash = recorder.isOpen() || replay ? sceneStateHash(rt.scene()) : 0;
    recorder.frame(dt, game->input(), static_cast<int>(screen::width()), static_cast<int>(screen::height()), stateHash);
    if (replay) {
      const RecordedFrame& f = replay->frames[frame];
      if (f.stateHash && *f.stateHash != stateHash) {
        result = {4, fmt::format("the replay went another way in frame {} of {} (game time {:.3f} s): scene state {:08x}, "
                                 "recorded {:08x}", frame + 1, replay->frames.size(), rt.time().time, stateHash, *f.stateHash),
                  0};
        break;
      }
    }
    const Time& time = rt.time();
    // Asked once the frame is complete, and before the replay's continue below, so a replay can be
    // stopped too. The script, target and time tests after that do not apply to a replay.
    if (const int signal = stop_request::signal()) {
      result = {stop_request::exitCode(signal),
                fmt::format("stopped by {} at the end of frame {} ({:.3f} s of game time)", stop_request::name(signal),
                            time.frameCount, time.time),
                0};
      break;
    }
    if (replay) continue;
    // Comes before the success tests, so a script that fails in the very frame that reaches the
    // target still gives exit code 2.
    if (backend.failed()) {
      result = {2, backend.failure(), 0};
      break;
    }
    if (options.untilActive && rt.scene().find(*options.untilActive)) {
      result = {0, fmt::format("\"{}\" is active at {:.3f} s (frame {})", *options.untilActive, time.time, time.frameCount), 0};
      break;
    }
    if (options.seconds && timeReached(time.unscaledTime, *options.seconds)) {
      // Run time and game time are one unless the game was paused on the way.
      const std::string ran = time.time == time.unscaledTime
                                  ? fmt::format("ran {:.3f} s of game time ({} frames)", time.time, time.frameCount)
                                  : fmt::format("ran {:.3f} s ({} frames), {:.3f} s of it game time (the rest paused)",
                                                time.unscaledTime, time.frameCount, time.time);
      result = {0, ran, 0};
      break;
    }
    if (timeReached(time.unscaledTime, timeout)) {
      // Without untilActive, seconds has a value, because the check at the top demands one of the
      // two. That case needs an explicit timeout below the requested time: --timeout 10 with
      // --seconds 30 ends here after about 10 s.
      const std::string waitingFor = options.untilActive ? fmt::format("\"{}\" to become active", *options.untilActive)
                                                         : fmt::format("{} s of run time", *options.seconds);
      result = {3, fmt::format("timeout: {} s of run time passed (frame {}, game time {:.3f} s) waiting for {}", timeout,
                               time.frameCount, time.time, waitingFor), 0};
      break;
    }
  }
  if (result.exitCode == 0 && options.screenshot) {
    // The picture is taken at the end of one more frame, once everything of the last one is drawn.
    bool saved = false;
    // The callback writes to a local, so it has to run within the step below; if it does not,
    // saved stays false and the run counts as failed. This extra frame is in neither the recording
    // nor the stats file, but it does count in result.frames.
    rt.get<RenderSystem>().requestScreenshot(*options.screenshot, [&saved](bool ok) { saved = ok; });
    rt.stepOnce(options.dt);
    if (!saved) result = {kExitWriteFailed, fmt::format("cannot save the picture {}", options.screenshot->string()), 0};
  }
  result.frames = rt.time().frameCount;
  // The earlier message stays in front while the code is replaced: a timeout (3) whose stats file
  // also fails ends with 5.
  if (std::string error; !statsFile.close(error)) result = {kExitWriteFailed, fmt::format("{}\n{}", result.message, error), result.frames};

  if (!recorder.close()) {
    result = {kExitWriteFailed, fmt::format("{}\nthe recording {} could not be written", result.message, options.record->string()),
              result.frames};
  }
  // Written whatever the exit code, so a timeout or a diverged replay leaves its scene to look at.
  // After a screenshot it holds the scene of the extra frame.
  if (options.dumpScene &&
      !files().writeFileAtomic(*options.dumpScene, dumpSceneText(rt.scene(), rt.time().frameCount, rt.time().time))) {
    result = {kExitWriteFailed, fmt::format("{}\ncannot write the scene dump {}", result.message, options.dumpScene->string()),
              result.frames};
  }
  // Looked at only when the run has succeeded so far, so an earlier error keeps its own code.
  if (result.exitCode == 0 && files().writeFailures() > writeFailuresBefore) {
    result = {kExitWriteFailed, fmt::format("{}\na file the game wrote could not be saved (see the log)", result.message), result.frames};
  }
  return result;
}

}  // namespace dw
