/*
 * Copies what the game's reader callbacks return into arrays sized once at construction, so that
 * button() and axis() answer from the last read() without calling the game again.
 */
#include "engine/actions/custom_controller.h"

#include <algorithm>
#include <cmath>

namespace engine::actions {

CustomController::CustomController(int id, std::string tag, std::string name, int buttons, int axes)
    : id_(id),
      tag_(std::move(tag)),
      name_(std::move(name)),
      buttons_(static_cast<std::size_t>(std::max(buttons, 0)), 0),
      axes_(static_cast<std::size_t>(std::max(axes, 0)), 0.0f) {}

void CustomController::read() {
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    buttons_[i] = buttonReader_ ? static_cast<char>(buttonReader_(static_cast<int>(i))) : 0;
  for (std::size_t i = 0; i < axes_.size(); ++i) {
    const float v = axisReader_ ? axisReader_(static_cast<int>(i)) : 0.0f;
    // A NaN or infinite result is stored as 0.
    axes_[i] = std::isfinite(v) ? v : 0.0f;
  }
}

}  // namespace engine::actions
