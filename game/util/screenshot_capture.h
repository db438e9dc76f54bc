#pragma once
// The capture the screenshot tools share: a PNG per capture in a folder per screen size, named with a
// fresh GUID, and one debug log line with the folder's file count.
#include <functional>
#include <string>

namespace dw::screenshots {

/// Screen width and height in pixels joined by "x" ("1080x1920").
std::string sizeText();
/// The data folder with every "/Assets" replaced by "/<product>_Screenshot/<size>".
std::string folder();
/// The data folder with every "/Assets" replaced by "/<product>_Screenshot".
std::string defaultRoot();
/// "<size>_<guid>.png" with a new GUID.
std::string fileName();
/// Every occurrence of `from` in `text` replaced by `to`.
std::string replaceAll(std::string text, const std::string& from, const std::string& to);

/// The separators between the file name, the folder and the count in the log line.
struct LogSeparators {
  const char* first;
  const char* second;
};
/// One space before each bar.
inline constexpr LogSeparators kSeparatorsA{" |***存放路径", " |***该尺寸数量"};
/// Two spaces before each bar.
inline constexpr LogSeparators kSeparatorsB{"  |***存放路径", "  |***该尺寸数量"};

/// What a capture asked for.
struct Capture {
  std::string folder;
  std::string fileName;
  std::string path;
  /// Files in the folder before this capture, plus one.
  std::size_t number = 0;
};

/// Captures the screen into the size folder, creating it, and logs the line. `onFolder` runs once
/// the folder is known and `onPath` before the capture is requested (both may be empty). False when
/// the folder cannot be made (nothing captured, nothing logged).
bool capture(LogSeparators separators, Capture* result = nullptr,
             const std::function<void(const std::string& folder)>& onFolder = {},
             const std::function<void(const std::string& path)>& onPath = {});

}  // namespace dw::screenshots
