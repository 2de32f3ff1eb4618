// Named holder of the last step order; nothing computes or reads a checksum.
#pragma once
#include "framework/singletons/singleton_initialization_behaviour.h"

namespace Vt::GameSDK::ConsistentPhysics {

class PhysicsChecksum : public Essentials::SingletonInitializationBehaviour<PhysicsChecksum> {
  ENGINE_TYPE(PhysicsChecksum, "Vt.GameSDK.ConsistentPhysics.PhysicsChecksum",
              Essentials::SingletonInitializationBehaviour<PhysicsChecksum>)
};

// Marker carried by bridge elements.
class IDetailedPhysicsChecksumLog {
 public:
  virtual ~IDetailedPhysicsChecksumLog() = default;
};

}  // namespace Vt::GameSDK::ConsistentPhysics
