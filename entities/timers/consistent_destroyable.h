// An object spawned during a run that must vanish by simulated time, and its owner object.
#pragma once

namespace engine {
class SceneObject;
}

namespace Morn::Entities {

class IConsistentDestroyable {
 public:
  virtual ~IConsistentDestroyable() = default;
  [[nodiscard]] virtual bool isDestroyed() const = 0;
  [[nodiscard]] virtual engine::SceneObject& destroyableObject() = 0;
  [[nodiscard]] virtual bool requiresDestruction() const = 0;
};

}  // namespace Morn::Entities
