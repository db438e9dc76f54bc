#pragma once
// Input backend fed by SDL events: the mouse's left button and the first touch finger drive one
// primary pointer; keys arrive by name ("A", "P", "Space", "Escape"); minimising or hiding the window
// and a phone's app going to the background arrive as Input::wentToBackground.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"

union SDL_Event;

namespace dw {

/// Collects window events between frames and feeds them to Input when it polls.
class SdlInput : public InputBackend {
 public:
  /// Takes one SDL event; `width` and `height` are the window's size in pixels.
  void handleEvent(const SDL_Event& event, int width, int height);
  /// The app went to the background where SDL sends no event for it (a browser tab hidden).
  void wentToBackground() { changes_.push_back({Change::Background, Vec2(0), false, {}}); }
  /// Feeds everything collected since the last frame.
  void poll(Input& input, double time) override;

  /// The engine's name of an SDL key code ("A", "Space", "Escape", "Left"...), or "" when unnamed.
  static std::string keyName(int sdlKeycode);

 private:
  struct Change {
    enum Kind { Move, Button, Key, Background } kind;
    Vec2 position{0};
    bool down = false;
    std::string key;
  };
  void pointerMove(Vec2 windowPixel, int height);
  std::vector<Change> changes_;
  // The finger that drives the pointer (0 when none); the mouse is ignored while a finger is down.
  long long activeFinger_ = 0;
  bool fingerDown_ = false;
  bool mouseDown_ = false;
};

}  // namespace dw
