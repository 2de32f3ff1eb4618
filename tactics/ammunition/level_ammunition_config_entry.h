// One ammunition kind of a level: the action type it feeds, the units left and the units the
// run started with. Written to scene files and snapshots as three int32 values.
#pragma once
#include <cstdint>

#include "framework/queue/dependency_object.h"
#include "persistence/serializer/host_serializer.h"
#include "tactics/characters/waypoint_action_type.h"

namespace Morn::Tactics {

class LevelAmmunitionConfigEntry : public Vt::Essentials::DependencyObject,
                                   public Vt::Serializer::ICustomHostSerialization {
 public:
  static constexpr size_t kHostMinBytes = 12;

  LevelAmmunitionConfigEntry() = default;
  LevelAmmunitionConfigEntry(WaypointActionType action, int32_t ammunition)
      : InitialAmmunition(ammunition), _action(action), _ammunition(ammunition) {}

  [[nodiscard]] WaypointActionType action() const { return _action; }
  [[nodiscard]] int32_t ammunition() const { return _ammunition; }
  // A new value tells the ammunition handler, then this entry's own dependants.
  void setAmmunition(int32_t value);
  // The current amount becomes the starting amount.
  void init() { InitialAmmunition = _ammunition; }

  void serialize(Vt::Serializer::HostSerializer& s) const override;
  void deserialize(Vt::Serializer::HostSerializer& s) override;

  int32_t InitialAmmunition = 0;

 private:
  WaypointActionType _action = WaypointActionType::Move;
  int32_t _ammunition = 0;
};

}  // namespace Morn::Tactics
