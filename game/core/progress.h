#pragma once
// The progress keys and shortcuts to the store and analytics that every level uses.
#include "engine/analytics/analytics.h"
#include "engine/storage/progress_store.h"

namespace dw {

namespace keys {
inline constexpr const char* LevelNum = "LevelNum";
inline constexpr const char* DogSelect = "DogSelect";
inline constexpr const char* K9 = "K9";
inline constexpr const char* K9Complete = "K9Complete";
inline constexpr const char* Service = "Service";
inline constexpr const char* ServiceComplete = "ServiceComplete";
}  // namespace keys

/// Sets every progress key to what a new player starts with (the dog choice, both tracks at their
/// first level, neither finished).
void resetProgress();

/// The running game's progress store.
ProgressStore& progress();
/// The running game's analytics client.
Analytics& analytics();

}  // namespace dw
