/*
 * Turns a direction into a unit step in a plane where y points up, so Down gives (0, -1).
 */
#include "entities/directions/direction.h"

namespace Morn::Directions {

engine::Vec2 Morn_DirectionExtensions::getDirectionVector(Direction direction) {
  switch (direction) {
    case Direction::Left: return {-1.0f, 0.0f};
    case Direction::Right: return {1.0f, 0.0f};
    case Direction::Up: return {0.0f, 1.0f};
    case Direction::Down: return {0.0f, -1.0f};
  }
  return {0.0f, 0.0f};
}

}  // namespace Morn::Directions
