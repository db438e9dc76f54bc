#pragma once
// A file opened for appending whole lines: each append is handed to the system in one call with no
// buffering of ours, so a line is on its way to disk when append returns (no sync: that would stall a frame).
#include <filesystem>
#include <string_view>
#include <system_error>

namespace dw {

class AppendFile {
 public:
  /// A closed file; appends fail.
  AppendFile() = default;
  /// Opens (creating when missing) the file for appending; check isOpen().
  explicit AppendFile(const std::filesystem::path& path);
  AppendFile(AppendFile&& other) noexcept;
  AppendFile& operator=(AppendFile&& other) noexcept;
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;
  ~AppendFile();

  /// True when the file could be opened.
  bool isOpen() const { return fd_ >= 0; }
  /// True when, at opening, the file was non-empty and did not end with a newline (a run killed mid-line).
  bool endedInsidePartialLine() const { return endedInsidePartialLine_; }
  /// Appends the bytes; false when the file is closed or not everything could be written.
  bool append(std::string_view bytes);
  /// Waits until the appended bytes are on disk; false when that fails.
  bool sync();
  /// Why the last open or append failed.
  const std::error_code& lastError() const { return lastError_; }

 private:
  void close();

  int fd_ = -1;
  bool endedInsidePartialLine_ = false;
  std::error_code lastError_;
};

}  // namespace dw
