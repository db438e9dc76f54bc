#pragma once
// PauseMenu: the pause button of the Home and Sound row, the Escape key and the app going to the
// background open it; while it is open the game is paused (Time::paused: no game time, so no steps,
// tweens or animation, and what sounds is held). It offers Resume, Home, the music and effects
// volumes in steps of a tenth, vibration on or off, the language, and resetting progress behind a confirmation.
// Every choice goes to settings.json at once (SoundDirector); progress is the store's.
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace dw {

class GameObject;
class Image;
class Text;

class PauseMenu : public Component {
 public:
  /// The menu (its backdrop and card), shown while paused.
  Ref<GameObject> menu;
  /// The card of the menu's rows, and the card that asks before progress is reset.
  Ref<GameObject> card;
  Ref<GameObject> confirm;
  /// The volume rows: the filled part of the bar and the value written on it.
  Ref<Image> musicFill;
  Ref<Text> musicValue;
  Ref<Image> effectsFill;
  Ref<Text> effectsValue;
  /// The vibration switch: its label and its plate (green while on).
  Ref<Text> vibrationLabel;
  Ref<Image> vibrationPlate;
  /// The language switch's label: the language in use, named in itself.
  Ref<Text> languageLabel;

  /// Volume change of one press of - or +.
  static constexpr float kVolumeStep = 0.1f;

  void update() override;
  void onDestroy() override;

  /// True while the menu is open (and the game paused).
  bool isOpen() const;
  /// Opens the menu and pauses the game (nothing when it is open).
  void Open();
  /// Closes the menu; the game goes on exactly where it stopped.
  void Resume();
  /// Goes on, then to the dog choice as the Home button does.
  void Home();
  void MusicDown() { stepMusic(-1); }
  void MusicUp() { stepMusic(1); }
  void EffectsDown() { stepEffects(-1); }
  void EffectsUp() { stepEffects(1); }
  void ToggleVibration();
  /// Switches to the next language at once (every text takes its words before the next frame).
  void NextLanguage();
  /// Shows the confirmation; only its Reset button resets progress.
  void AskReset();
  void CancelReset();
  /// Forgets both tracks' progress (the store as a new player finds it) and shows the dog choice.
  void ConfirmReset();

  /// `volume` moved by `steps` tenths, on the tenths, within 0 to 1.
  static float steppedVolume(float volume, int steps);

 private:
  void stepMusic(int steps);
  void stepEffects(int steps);
  void refresh();
  void setPaused(bool paused);
};

}  // namespace dw
