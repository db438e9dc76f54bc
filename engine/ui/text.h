#pragma once
// Text: a label drawn in its object's rectangle.
#include <string>

#include "engine/ui/graphic.h"

namespace dw {

/// Where a text sits in its rectangle.
enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

/// A label. It lets the pointer through unless raycastTarget is switched on.
class Text : public Graphic {
 public:
  Text() {
    raycastTarget = false;
    color = {0.2f, 0.2f, 0.2f, 1.0f};
  }
  /// The string to draw (UTF-8). A text with an id is given its words from the language in use.
  std::string text;
  /// The id of its words in the string tables (see Strings); empty for a text set by code.
  std::string textId;
  /// Glyph height in canvas units.
  int fontSize = 28;
  /// Shrink the glyphs (down to minFontSize) until the text fits its rectangle with no word broken
  /// across lines.
  bool bestFit = false;
  int minFontSize = 12;
  TextAlignment alignment = TextAlignment::MiddleCenter;

  /// Shows the words of `id` in the language in use (an empty id leaves the text as it is).
  void setTextId(std::string id);
  /// Takes the words of its id again (after a template set it, or the language changed).
  void refreshText();
};

}  // namespace dw
