// What the frame-rate and screen-sleep services need to know about the player's input each
// frame. The input layer installs the source; without one there is never any input.
#pragma once
#include <functional>

#include "engine/base/math/vec3.h"

namespace Vt::Essentials {

struct AppInputState {
  bool anyKeyOrButtonHeld = false;
  int touchCount = 0;
  float mouseScrollDelta = 0.0f;
  engine::Vec3 mousePosition;
};

class AppInputProbe {
 public:
  using Source = std::function<AppInputState()>;
  static void setSource(Source source);
  static AppInputState current();
  static void reset();
};

}  // namespace Vt::Essentials
