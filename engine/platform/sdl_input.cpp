/*
 * Turns SDL events into a queue of pointer, button, key and background changes, which poll()
 * replays into Input in the order they came and then empties. The order matters: a press and
 * release within one frame both arrive, and a button change follows the move to its position.
 * Mouse and finger share one pointer, so whichever is pressed first locks out the other until it
 * is released.
 */
#include "engine/platform/sdl_input.h"

#include <SDL2/SDL.h>

namespace dw {

std::string SdlInput::keyName(int code) {
  // Letter codes are consecutive, so the offset gives the character: SDLK_c is 2 past SDLK_a and
  // gives "C".
  if (code >= SDLK_a && code <= SDLK_z) return std::string(1, static_cast<char>('A' + (code - SDLK_a)));
  if (code >= SDLK_0 && code <= SDLK_9) return std::string(1, static_cast<char>('0' + (code - SDLK_0)));
  switch (code) {
    case SDLK_SPACE: return "Space";
    case SDLK_ESCAPE: return "Escape";
    case SDLK_RETURN: return "Return";
    case SDLK_TAB: return "Tab";
    case SDLK_BACKSPACE: return "Backspace";
    case SDLK_LEFT: return "Left";
    case SDLK_RIGHT: return "Right";
    case SDLK_UP: return "Up";
    case SDLK_DOWN: return "Down";
    case SDLK_LSHIFT: case SDLK_RSHIFT: return "Shift";
    case SDLK_LCTRL: case SDLK_RCTRL: return "Control";
    default: break;
  }
  if (code >= SDLK_F1 && code <= SDLK_F12) return std::string("F").append(std::to_string(code - SDLK_F1 + 1));
  return "";
}

void SdlInput::pointerMove(Vec2 windowPixel, int height) {
  // Window pixels have their origin at the top; the game's origin is the lower-left corner.
  changes_.push_back({Change::Move, Vec2(windowPixel.x, static_cast<float>(height) - windowPixel.y), false, {}});
}

void SdlInput::handleEvent(const SDL_Event& e, int width, int height) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      // SDL marks mouse events it makes up from touches with this id; the finger events already
      // report those touches, so counting both would move the pointer twice.
      if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) return;
      pointerMove(Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), height);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerDown_) return;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // Drops a release whose press was ignored, such as a button pressed while a finger was down
      // and let go afterwards.
      if (down == mouseDown_) return;
      mouseDown_ = down;
      pointerMove(Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), height);
      changes_.push_back({Change::Button, Vec2(0), down, {}});
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const long long finger = static_cast<long long>(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        if (fingerDown_ || mouseDown_) return;  // only the first finger drives the pointer
        fingerDown_ = true;
        activeFinger_ = finger;
      } else if (!fingerDown_ || finger != activeFinger_) {
        // Other fingers stay ignored even after the first one lifts, until one of them is put down
        // anew.
        return;
      }
      // Finger positions are fractions of the window: at 800 by 600, (0.5, 0.25) is pixel (400,
      // 150), which pointerMove() flips to (400, 450).
      pointerMove(Vec2(e.tfinger.x * static_cast<float>(width), e.tfinger.y * static_cast<float>(height)), height);
      if (e.type == SDL_FINGERDOWN) changes_.push_back({Change::Button, Vec2(0), true, {}});
      if (e.type == SDL_FINGERUP) {
        fingerDown_ = false;
        changes_.push_back({Change::Button, Vec2(0), false, {}});
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key sends repeated key-down events; only the first counts as a press.
      if (e.key.repeat) return;
      std::string name = keyName(e.key.keysym.sym);
      // Keys without a name are dropped here and do not reach Input.
      if (!name.empty()) changes_.push_back({Change::Key, Vec2(0), e.type == SDL_KEYDOWN, std::move(name)});
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
        changes_.push_back({Change::Background, Vec2(0), false, {}});
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      changes_.push_back({Change::Background, Vec2(0), false, {}});
      break;
    default: break;
  }
}

void SdlInput::poll(Input& input, double) {
  for (const Change& c : changes_) {
    switch (c.kind) {
      case Change::Move: input.feedPointerPosition(c.position); break;
      case Change::Button: input.feedPointerButton(c.down); break;
      case Change::Key: input.feedKey(c.key, c.down); break;
      case Change::Background: input.feedBackground(); break;
    }
  }
  changes_.clear();
}

}  // namespace dw
