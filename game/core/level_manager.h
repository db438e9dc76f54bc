#pragma once
// LevelManager: loads the level templates by number, one at a time, under "LevelRoot".
#include <string>

#include "engine/core/ref.h"
#include "game/core/base_manager.h"

namespace dw {

class LevelManager : public BaseManager<LevelManager> {
 public:
  /// The number of the level now shown (1-6 police dog, 7-12 service dog, 13 dog choice).
  int CurrentLevelNum = 0;
  /// Number of level templates; the modulus of the template numbering.
  int TotleLevelNum = 13;

  void start() override;

  /// Replaces the level object by a fresh instance of template `levelnum`.
  void ChangeLevel(int levelnum);
  /// Advances the level number, stores it as "LevelNum" and loads its template.
  void NextLevel();
  /// Reloads the template of the current level number (or the scene opened by path, while it is shown).
  void RestartLevel();

  /// Template number of a level number: n mod total, where 0 maps to the total (0 when total <= 0).
  static int TemplateNumber(int levelNum, int total);
  /// The level object now shown, or nullptr.
  GameObject* currentLevel() const { return CurrentLevel.get(); }

  /// Template number of the dog choice, shown whenever a level cannot be loaded.
  static constexpr int kDogChoice = 13;

 private:
  bool load(int templateNumber);
  bool loadPath(const std::string& path);
  /// The level template opened by path at launch (the "scene" launch option), or "".
  static std::string launchScene();
  void showScene();

  Ref<GameObject> CurrentLevel;
  // The level shown was opened by path, not by number.
  bool showingScene_ = false;
};

}  // namespace dw
