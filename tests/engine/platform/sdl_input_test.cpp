/*
 * Feeds hand-made SDL events to the SdlInput backend and checks what Input then reports. A test
 * sends events, runs a frame so that Input takes them up, and only then asks about pointer, keys
 * or background. The events go straight to the backend, without SDL's queue or a window. The 100 x
 * 200 screen makes pixel positions and touch fractions easy to compare.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/core/screen.h"
#include "engine/platform/sdl_input.h"
#include "engine/scene/runtime.h"

namespace dw {
namespace {

class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen::setSize(100, 200);
    input = &runtime.add<Input>(Phase::Input);
    input->setBackend(&backend);
  }
  // Runs Input alone, so each call is one input frame.
  void frame() { input->run(runtime); }
  void send(SDL_Event e) { backend.handleEvent(e, 100, 200); }
  static SDL_Event mouseButton(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  // SDL gives touch positions as fractions of the window, with y growing downwards.
  static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  Runtime runtime;
  SdlInput backend;
  Input* input = nullptr;
};

TEST_F(SdlInputTest, MousePressIsThePrimaryPointerWithOriginLowerLeft) {
  send(mouseButton(true, 10, 50));
  frame();
  EXPECT_TRUE(input->pointerPressed());
  // SDL counts y from the top, so 50 becomes 200 - 50 = 150.
  EXPECT_EQ(input->pointerPosition(), Vec2(10, 150));
  send(mouseButton(false, 10, 50));
  frame();
  EXPECT_TRUE(input->pointerReleased());
}

TEST_F(SdlInputTest, FirstFingerDrivesThePointerAndOthersAreIgnored) {
  send(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  send(finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));       // a second finger
  send(mouseButton(true, 1, 1));                     // and a mouse press while the finger is down
  frame();
  EXPECT_TRUE(input->pointerPressed());
  // Finger 7 is at 0.5 * 100 = 50 across and 0.25 * 200 = 50 down, which is 150 from the bottom.
  // The second finger or the mouse would have moved the pointer elsewhere.
  EXPECT_EQ(input->pointerPosition(), Vec2(50, 150));
  send(finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
  // Lifting finger 8 must not end the press that finger 7 holds.
  frame();
  EXPECT_TRUE(input->pointerHeld());
  send(finger(SDL_FINGERUP, 7, 0.5f, 0.25f));
  frame();
  EXPECT_TRUE(input->pointerReleased());
}

TEST_F(SdlInputTest, MouseEventsSynthesisedFromTouchAreNotCountedTwice) {
  send(finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
  SDL_Event synth = mouseButton(true, 50, 100);
  // This id is how SDL marks a mouse event it made from a touch.
  synth.button.which = SDL_TOUCH_MOUSEID;
  send(synth);
  send(finger(SDL_FINGERUP, 3, 0.5f, 0.5f));
  // Down and up both arrived before this frame, yet the press shows now and the release one frame
  // later, so a quick tap is not lost. The third frame would reveal a second press from the
  // synthesised event.
  frame();
  EXPECT_TRUE(input->pointerPressed());
  frame();
  EXPECT_TRUE(input->pointerReleased());
  frame();
  EXPECT_FALSE(input->pointerPressed());
}

TEST_F(SdlInputTest, KeysArriveByName) {
  const std::pair<SDL_Keycode, const char*> keys[] = {
      {SDLK_a, "A"}, {SDLK_p, "P"}, {SDLK_f, "F"}, {SDLK_g, "G"}, {SDLK_SPACE, "Space"}, {SDLK_ESCAPE, "Escape"}};
  for (const auto& [code, name] : keys) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    send(e);
    frame();
    EXPECT_TRUE(input->keyPressed(name)) << name;
    // The key code stays in the reused event; only its type changes.
    e.type = SDL_KEYUP;
    send(e);
    frame();
    EXPECT_FALSE(input->keyHeld(name)) << name;
  }
}

TEST_F(SdlInputTest, MinimisingHidingOrLeavingTheAppIsSeenForOneFrame) {
  const struct {
    Uint32 type;
    Uint8 windowEvent;
    // Losing focus or being restored does not count as going to the background.
    bool background;
  } cases[] = {{SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, true}, {SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN, true},
               {SDL_APP_WILLENTERBACKGROUND, 0, true}, {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, false},
               {SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, false}};
  for (const auto& c : cases) {
    SDL_Event e{};
    e.type = c.type;
    e.window.event = c.windowEvent;
    send(e);
    frame();
    EXPECT_EQ(input->wentToBackground(), c.background) << c.type << " " << int(c.windowEvent);
    // A frame without new events clears the flag, so the next case starts from false.
    frame();
    EXPECT_FALSE(input->wentToBackground());
  }
}

}  // namespace
}  // namespace dw
