#pragma once
// ResultLines: the words a level gives its result panels: why it was lost, and what a win means
// when it is more than a step to the next job (the end of a track).
#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace dw {

class Button;

/// Sits on a level's root object; the winner and lose panels read the loaded level's lines when
/// they show. A level without one leaves the panels' own words. Each line is a text id (see Strings).
class ResultLines : public Component {
 public:
  /// The lose panel's line when no entry of loseAfterButton applies.
  std::string loseLine;
  /// Entries "button=line id": the lose panel's line when the last button of the level clicked before
  /// the loss was the one named (a level lost two ways, by two choices).
  std::vector<std::string> loseAfterButton;
  /// The winner panel's line (empty: the panel's own).
  std::string winLine;

  void start() override;
  void onDestroy() override;

  /// The id of the line for the loss that just happened (empty: none).
  std::string loseText() const;
  /// The name of the last button of this level that was clicked ("" before any).
  const std::string& lastButton() const { return lastButton_; }
  /// The lines of the loaded level, or nullptr.
  static ResultLines* current();

 private:
  void clicked(Button& button);
  std::string lastButton_;
};

}  // namespace dw
