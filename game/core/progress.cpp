/*
 * Looks up both services in the current runtime, so callers need a running game that provides
 * them.
 */
#include "game/core/progress.h"

#include "engine/scene/runtime.h"

namespace dw {

ProgressStore& progress() { return *Runtime::current().service<ProgressStore>(); }
Analytics& analytics() { return *Runtime::current().service<Analytics>(); }

void resetProgress() {
  ProgressStore& store = progress();
  store.setInt(keys::LevelNum, 13);
  // From here on, the values equal TrainMeClick()'s fallbacks for missing keys.
  store.setInt(keys::DogSelect, 1);
  store.setInt(keys::K9, 1);
  store.setInt(keys::K9Complete, 0);
  store.setInt(keys::Service, 7);
  store.setInt(keys::ServiceComplete, 0);
}

}  // namespace dw
