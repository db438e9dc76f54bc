#pragma once
// LiveReload: while the game runs, takes the asset files a designer saves. A changed template restarts
// the level shown (or, for the main template or when no level restarter exists, the whole scene); a
// changed animation replaces the loaded one in every animator that plays it; a changed sounds file
// replaces the recipes. Every change is first checked like the asset check does: a file with problems
// is not taken, the last good version keeps running, and the problems go to the log and the screen
// until a later save mends them.
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/runtime.h"

namespace dw {

class AssetWatcher;
class Painter2D;

class LiveReload : public Subsystem {
 public:
  struct Hooks {
    /// Every problem of every asset file, as the asset check lists them ("file: /pointer: message").
    std::function<std::vector<std::string>()> checkAssets;
    /// Forgets the cached templates, so the next instance reads the saved files.
    std::function<void()> forgetTemplates;
    /// Starts the whole scene again from its main template.
    std::function<void()> restartScene;
    /// Resource file of the main template ("Main.json"): an edit there restarts the whole scene.
    std::function<std::string()> mainTemplateFile;
  };

  /// Watches `assetsRoot`. `levelRestart` is "Type.Method": a reflected method that restarts the level
  /// shown, called on the first active component of that type ("" or none there: the scene restarts).
  LiveReload(std::filesystem::path assetsRoot, Hooks hooks, std::string levelRestart);
  ~LiveReload() override;

  /// Start of the frame: takes what was saved since the last frame.
  void run(Runtime& runtime) override;
  /// Takes these saved resource files ("Level/Level3.json") now.
  void take(Runtime& runtime, const std::vector<std::string>& saved);

  /// The asset check's problems since the last save that had any (empty when all is well).
  const std::vector<std::string>& problems() const { return problems_; }
  /// Draws the problems along the top of the picture (nothing when there are none).
  void drawProblems(Painter2D& painter, int width, int height) const;

 private:
  void reloadAnimation(Runtime& runtime, const std::string& file);
  void reloadSounds(Runtime& runtime);
  void restartLevel(Runtime& runtime);

  std::filesystem::path root_;
  std::unique_ptr<AssetWatcher> watcher_;
  Hooks hooks_;
  std::string levelRestart_;
  std::vector<std::string> problems_;
  // Saved templates waiting for every template to be sound again.
  std::set<std::string> waitingTemplates_;
};

}  // namespace dw
