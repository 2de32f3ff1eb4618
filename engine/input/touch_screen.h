// Fingers on the screen in the current frame (screen pixels, origin bottom-left). A touch
// is listed from the frame it began through the frame it ended, in the order fingers went down.
#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "engine/base/enum.h"
#include "engine/base/math/vec2.h"

namespace engine {

ENGINE_ENUM(TouchPhase, (Began, 0), (Moved, 1), (Stationary, 2), (Ended, 3), (Canceled, 4))
ENGINE_ENUM(TouchType, (Direct, 0), (Indirect, 1), (Stylus, 2))

struct Touch {
  std::int64_t fingerId = 0;
  Vec2 position;
  Vec2 deltaPosition;     // movement this frame
  float deltaTime = 0.0f; // seconds since the touch last moved (or began)
  TouchPhase phase = TouchPhase::Began;
  TouchType type = TouchType::Direct;
};

class TouchScreen {
 public:
  static constexpr int kMaxTouches = 10;

  [[nodiscard]] int count() const { return count_; }
  [[nodiscard]] std::span<const Touch> touches() const { return {touches_.data(), static_cast<std::size_t>(count_)}; }
  // Touch i in the listed order; i must be below count().
  [[nodiscard]] const Touch& touch(int i) const { return touches_[static_cast<std::size_t>(i)]; }
  [[nodiscard]] bool supported() const { return supported_; }
  [[nodiscard]] bool stylusSupported() const { return stylusSupported_; }

  // Platform or script side. A finger beyond kMaxTouches is ignored; moving or ending an
  // unknown finger does nothing.
  void begin(std::int64_t fingerId, Vec2 p, TouchType type = TouchType::Direct);
  void move(std::int64_t fingerId, Vec2 p);
  void end(std::int64_t fingerId, bool canceled = false);
  void cancelAll();
  void setSupported(bool touch, bool stylus) {
    supported_ = touch;
    stylusSupported_ = stylus;
  }
  // Drops the touches that ended last frame, the others become stationary.
  void beginFrame(float dt);
  void reset() { *this = TouchScreen(); }

 private:
  Touch* find(std::int64_t fingerId);
  std::array<Touch, kMaxTouches> touches_{};
  int count_ = 0;
  bool supported_ = false;
  bool stylusSupported_ = false;
};

}  // namespace engine
