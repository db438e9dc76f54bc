#pragma once
// The one way the game writes a file of its own (recordings, pictures, scene dumps, settings):
// bytes go to a uniquely named temporary file beside the target, every write, sync and close is
// checked, and only a complete file is renamed into place, so a full disk or a killed run never
// leaves a partial file under the target's name and never touches a file it would replace. A target
// that exists and is not a regular file (a link, a folder, a pipe, a device) is refused.
//
// A file written over a long run (a recording) may be published early: renamed into place once it
// is begun, and then appended to, so a run killed halfway leaves what it wrote; if a later write
// fails, the published file is removed again.
#include <filesystem>
#include <string>
#include <string_view>

namespace dw {

class OutputFile {
 public:
  OutputFile() = default;
  /// Abandons the file unless it was committed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// Makes the temporary file beside `target`; false (error() says why) when the target exists and
  /// is not a regular file, or the folder cannot be written.
  bool open(const std::filesystem::path& target);
  /// Writes all of `bytes`; false once any write has failed (the file is then abandoned).
  bool write(std::string_view bytes);
  /// Renames the file into place now; later writes go on at the target.
  bool publish();
  /// Syncs, closes and renames into place (when not published yet); false when any step failed, in
  /// which case nothing is left under the target's name.
  bool commit();
  /// Closes and removes what was written (the published target too).
  void abandon();

  bool isOpen() const { return fd_ >= 0; }
  /// The target and why the first failure happened ("" while none has).
  const std::string& error() const { return error_; }
  const std::filesystem::path& target() const { return target_; }

 private:
  bool fail(const std::string& what, int code);

  int fd_ = -1;
  bool published_ = false;
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  std::string error_;
};

/// Writes `contents` as the whole file at `target` through an OutputFile; false with `error` set.
bool writeWholeFile(const std::filesystem::path& target, std::string_view contents, std::string& error);

}  // namespace dw
