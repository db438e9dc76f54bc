#include "game/core/progress.h"

#include "engine/scene/runtime.h"

namespace dw {

ProgressStore& progress() { return *Runtime::current().service<ProgressStore>(); }
Analytics& analytics() { return *Runtime::current().service<Analytics>(); }

}  // namespace dw
