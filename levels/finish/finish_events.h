// What the finish areas announce to those who follow them without the criteria knowing them
// (the sounds): a vehicle that drove into a finish area.
#pragma once
#include "engine/async/event.h"

namespace Morn::Entities::Vehicle {
class Vehicle;
}

namespace Vt::GameSDK::Levels {

struct FinishEvents {
  // Raised inside the simulation step, when the area takes the vehicle in.
  static inline engine::Event<Morn::Entities::Vehicle::Vehicle&> VehicleReachedFinish;
};

}  // namespace Vt::GameSDK::Levels
