/*
 * Keeps a label in step with the SoundDirector: a click only asks the director to toggle, and its
 * muteChanged signal then brings the new state back through refresh().
 */
#include "game/sound/mute_button.h"

#include "engine/ui/text.h"
#include "game/sound/sound_director.h"
#include "game/text/text_ids.h"

namespace dw {

void MuteButton::start() {
  if (SoundDirector* d = SoundDirector::Instance()) d->muteChanged.add(this, &MuteButton::refresh);
  // The signal reports later changes only, so the first text is set here.
  refresh();
}

void MuteButton::onDestroy() {
  if (SoundDirector* d = SoundDirector::Instance()) d->muteChanged.remove(this, &MuteButton::refresh);
}

void MuteButton::Toggle() {
  if (SoundDirector* d = SoundDirector::Instance()) d->ToggleMute();
}

void MuteButton::refresh() {
  const SoundDirector* d = SoundDirector::Instance();
  if (Text* t = label.get()) t->setTextId(std::string(d && d->muted() ? text_ids::kMuted : text_ids::kSound));
}

}  // namespace dw
