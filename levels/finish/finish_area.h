// What the finish criteria read of a finish area: the entities inside it (an entry stays
// while its exit is pending) and the announcements of changes. The tactical wait areas
// provide it.
#pragma once
#include <vector>

#include "engine/async/event.h"

namespace Morn::Entities {
class PhysicsEntity_Base;
}

namespace Vt::GameSDK::Levels {

class IFinishArea {
 public:
  virtual ~IFinishArea() = default;
  [[nodiscard]] virtual const std::vector<Morn::Entities::PhysicsEntity_Base*>& intersectingEntities() const = 0;

  engine::Event<> IntersectionsChanged;
  engine::Event<Morn::Entities::PhysicsEntity_Base*> EntityEntered;
};

}  // namespace Vt::GameSDK::Levels
