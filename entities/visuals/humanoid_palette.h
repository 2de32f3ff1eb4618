// The colours humanoids are drawn in, per kind, so a player tells them apart at a glance:
// survivors in bright shirts (each its own, the colour its tactic-screen portrait and marks
// use too), zombies grey-green in drab rags, hostile humans in dark red and black.
#pragma once
#include <array>
#include <cstddef>

#include "engine/base/math/color.h"

namespace Morn::Entities::Visuals {

struct HumanoidLook {
  engine::Color skin, shirt, trousers;
};

struct HumanoidPalette {
  // A survivor's own colour by its place in the level's list (wrapping around).
  static constexpr std::array<engine::Color, 4> survivorShirts{
      engine::Color{0.93f, 0.55f, 0.2f, 1}, engine::Color{0.25f, 0.5f, 0.9f, 1}, engine::Color{0.75f, 0.3f, 0.7f, 1},
      engine::Color{0.95f, 0.8f, 0.2f, 1}};
  [[nodiscard]] static constexpr engine::Color survivorShirt(std::size_t index) {
    return survivorShirts[index % survivorShirts.size()];
  }

  static constexpr engine::Color skin{0.93f, 0.76f, 0.62f, 1};
  static constexpr engine::Color darkSkin{0.62f, 0.45f, 0.33f, 1};
  static constexpr std::array<HumanoidLook, 3> survivors{
      HumanoidLook{skin, survivorShirts[0], {0.25f, 0.3f, 0.45f, 1}},
      HumanoidLook{darkSkin, survivorShirts[1], {0.35f, 0.3f, 0.25f, 1}},
      HumanoidLook{skin, survivorShirts[2], {0.2f, 0.2f, 0.25f, 1}}};
  static constexpr std::array<HumanoidLook, 2> zombies{
      HumanoidLook{{0.52f, 0.68f, 0.45f, 1}, {0.42f, 0.38f, 0.32f, 1}, {0.3f, 0.28f, 0.3f, 1}},
      HumanoidLook{{0.6f, 0.66f, 0.5f, 1}, {0.36f, 0.38f, 0.36f, 1}, {0.33f, 0.28f, 0.22f, 1}}};
  static constexpr std::array<HumanoidLook, 2> hostileHumans{
      HumanoidLook{skin, {0.72f, 0.1f, 0.12f, 1}, {0.12f, 0.12f, 0.14f, 1}},
      HumanoidLook{darkSkin, {0.55f, 0.08f, 0.1f, 1}, {0.1f, 0.1f, 0.12f, 1}}};
};

}  // namespace Morn::Entities::Visuals
