#pragma once
// GameAndly: starts the analytics session when the main scene starts.
#include "engine/scene/component.h"

namespace dw {

class GameAndly : public Component {
 public:
  void start() override;
};

}  // namespace dw
