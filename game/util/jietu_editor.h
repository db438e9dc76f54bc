#pragma once
// JietuEditor: screenshot captures for development tools, remembering the last file and folder.
#include <optional>
#include <string>

namespace dw {

class JietuEditor {
 public:
  /// The screenshot root without the size folder.
  static std::string GetDefaultPathRoot();
  /// Captures the screen like the P key does (without pausing) and remembers the file and folder.
  static void ScreenShoot();
  /// Shows the last captured file, or else the screenshot folder.
  static void OpenScreenShootCurFile();
  /// Makes the default screenshot root the remembered folder, creates it and shows it.
  static void OpenScreenShootFile();
  /// Hooks for showing a file or folder in a file browser; they do nothing.
  static void OpenExploreFile(const std::string& filePath);
  static void OpenExplorerFolder(const std::string& dirPath);

  /// The remembered folder and file (none until set).
  static const std::optional<std::string>& pathRoot() { return _pathRoot; }
  static const std::optional<std::string>& curSelectFile() { return _curSelectFile; }

 private:
  static std::optional<std::string> _pathRoot;
  static std::optional<std::string> _curSelectFile;
};

}  // namespace dw
