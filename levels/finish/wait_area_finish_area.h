// A tactical wait area seen as a finish area: the entities inside it and the announcements
// of changes, for the area finish criteria.
#pragma once
#include <vector>

#include "engine/core/ref.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "levels/finish/finish_area.h"
#include "tactics/areas/wait_area.h"

namespace Vt::GameSDK::Levels {

class WaitAreaFinishArea : public Essentials::InitializationBehaviour<>, public IFinishArea {
  ENGINE_TYPE(WaitAreaFinishArea, "Vt.GameSDK.Levels.WaitAreaFinishArea", Essentials::InitializationBehaviour<>)

 public:
  WaitAreaFinishArea() = default;
  WaitAreaFinishArea(const WaitAreaFinishArea& o) : InitializationBehaviour(o), waitArea(o.waitArea) {}

  // Unset: the wait area on the same object.
  engine::Ref<Morn::Tactics::WaitArea> waitArea;

  [[nodiscard]] const std::vector<Morn::Entities::PhysicsEntity_Base*>& intersectingEntities() const override;

 protected:
  void onCreate() override;
  void onEnableEx() override;
  void onDisableEx() override;

 private:
  void resolve();

  mutable std::vector<Morn::Entities::PhysicsEntity_Base*> entities_;
  engine::Ref<Morn::Tactics::WaitArea> subscribed_;
  engine::EventToken changed_, entered_;
};

}  // namespace Vt::GameSDK::Levels
