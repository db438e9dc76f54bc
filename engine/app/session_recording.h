#pragma once
// Recording a session and playing it back exactly. A recording is JSON Lines:
//   {"recording": "dogwork", "version": 2, "seed": 7, "screen": [1080, 1920], "level": 2, "scene": "",
//    "store": {"Best": 2}}                                        the header
//   {"dt": 0.016666668, "p": [540, 960], "d": true, "k": ["P"], "h": ["P"], "s": [1080, 1920],
//    "b": true, "x": "9f3a0c41"}                                 one line a frame
//   {"end": 1234}                                                the frame count, last
// A frame line holds only what changed since the frame before: "dt" the frame time, "p" the pointer
// position, "d" the pointer held, "k" the keys pressed in the frame (always written when not empty),
// "h" the keys held, "s" the screen size, "b" the app went to the background (only in such a frame); and "x", the scene's state hash at the end of the frame
// (sceneStateHash), so a replay that goes another way names the first frame where it does. Input is
// taken as the game saw it at the end of each frame, so playing the frames back through an input
// backend gives the game the same input frame by frame. Version 1 wrote "dt" on every frame and no
// "x"; it is still played.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/platform/output_file.h"

namespace dw {

class GameRuntime;

/// What a session started from.
struct RecordingHeader {
  /// The format version this program writes and reads.
  static constexpr int kVersion = 2;
  int version = kVersion;
  std::uint32_t seed = 0;
  int screenWidth = 1080, screenHeight = 1920;
  /// The level stored before the main scene started, if it was asked for.
  std::optional<int> level;
  /// The level template opened by path, or "".
  std::string scene;
  /// The progress store's contents at the start.
  std::vector<std::pair<std::string, int>> store;
};

/// One frame of a recording, as the game saw its input at the end of the frame.
struct RecordedFrame {
  float dt = 0;
  Vec2 pointer{0};
  bool down = false;
  std::set<std::string> pressed;
  /// The keys held; frames that hold the same keys share one set, so memory follows the file's size.
  std::shared_ptr<const std::set<std::string>> held = std::make_shared<const std::set<std::string>>();
  int screenWidth = 0, screenHeight = 0;
  /// The app went to the background in this frame.
  bool background = false;
  /// The scene's state hash at the end of the frame, when recorded.
  std::optional<std::uint32_t> stateHash;
};

/// Writes a recording frame by frame: the file is in place from its header on and each frame's line
/// is handed to the system as it is written, so a killed run leaves every frame but the last.
class SessionRecorder {
 public:
  ~SessionRecorder();
  /// Creates `file` and writes the header; false with `error` set when it cannot be written.
  bool open(const std::filesystem::path& file, const RecordingHeader& header, std::string& error);
  /// Writes the frame just run: its frame time, the input and screen size it ended with, and the
  /// scene's state hash.
  void frame(float dt, const Input& input, int screenWidth, int screenHeight, std::uint32_t stateHash);
  /// Writes the end line, syncs and closes the file (also done by the destructor); false when any
  /// write failed, in which case the file is removed and the failure logged.
  bool close();
  bool isOpen() const { return file_.isOpen(); }
  /// True once a write failed (the recording is then removed).
  bool failed() const { return failed_; }

  /// The header for a game runtime just made (its store's contents, the options' seed and screen).
  static RecordingHeader headerFor(GameRuntime& game, std::uint32_t seed);

 private:
  void lost();

  OutputFile file_;
  bool failed_ = false;
  std::uint64_t frames_ = 0;
  RecordedFrame last_;
  bool first_ = true;
};

/// A recording read back.
struct Recording {
  RecordingHeader header;
  std::vector<RecordedFrame> frames;
  /// Set when the recording stops without its end line (a run killed or a disk that filled): what
  /// is wrong at its end. Every complete frame before it is kept.
  std::string endedEarly;

  /// Parses recording text; none (with `error` naming the line and what is wrong) for another format
  /// version, a damaged line or a value out of range. A recording cut off at its end is read up to
  /// its last complete frame, with `endedEarly` set.
  static std::optional<Recording> parse(const std::string& text, const std::string& source, std::string& error);
  /// Reads and parses a file.
  static std::optional<Recording> load(const std::filesystem::path& file, std::string& error);
};

/// Feeds the recorded input of one frame after another.
class ReplayInput : public InputBackend {
 public:
  explicit ReplayInput(const Recording& recording) : recording_(recording) {}
  /// The frame whose input the next poll feeds.
  void setFrame(std::size_t index) { frame_ = index; }
  void poll(Input& input, double time) override;

 private:
  const Recording& recording_;
  std::size_t frame_ = 0;
  bool down_ = false;
  std::shared_ptr<const std::set<std::string>> held_ = std::make_shared<const std::set<std::string>>();
};

}  // namespace dw
