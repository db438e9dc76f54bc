/*
 * Keeps the folder and file of the latest capture in static state shared by the whole program.
 * ScreenShoot fills both through callbacks, and the open calls check them on disk before passing
 * them on.
 */
#include "game/util/jietu_editor.h"

#include "engine/platform/files.h"
#include "game/util/screenshot_capture.h"

namespace dw {

std::optional<std::string> JietuEditor::_pathRoot;
std::optional<std::string> JietuEditor::_curSelectFile;

std::string JietuEditor::GetDefaultPathRoot() { return screenshots::defaultRoot(); }

// When the capture fails before its callbacks run, as in a headless run, the remembered values
// stay unchanged.
void JietuEditor::ScreenShoot() {
  screenshots::capture(
      screenshots::kSeparatorsB, nullptr, [](const std::string& folder) { _pathRoot = folder; },
      [](const std::string& path) { _curSelectFile = path; });
}

void JietuEditor::OpenScreenShootCurFile() {
  if (_curSelectFile && files().fileExists(*_curSelectFile)) {
    OpenExploreFile(*_curSelectFile);
    return;
  }
  OpenScreenShootFile();
}

void JietuEditor::OpenScreenShootFile() {
  // A remembered folder that no longer exists is replaced too.
  if (!(_pathRoot && files().fileExists(*_pathRoot))) {
    _pathRoot = GetDefaultPathRoot();
    if (!files().fileExists(*_pathRoot)) files().createDirectories(*_pathRoot);
  }
  OpenExplorerFolder(*_pathRoot);
}

void JietuEditor::OpenExploreFile(const std::string&) {}

void JietuEditor::OpenExplorerFolder(const std::string&) {}

}  // namespace dw
