#pragma once
// MaleMove: walks the object forward every frame (translated in its own axes by its world forward).
#include "engine/scene/component.h"

namespace dw {

class MaleMove : public Component {
 public:
  void update() override;
};

}  // namespace dw
