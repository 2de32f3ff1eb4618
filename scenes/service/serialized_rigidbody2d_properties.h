// Carries a rigid body's mass in the level scene file and applies it once the values are in.
#pragma once
#include "engine/core/host_behaviour.h"
#include "scenes/serialization/scene_attributes.h"

namespace Vt::GameSDK {

class SerializedRigidbody2DProperties : public engine::HostBehaviour, public Serializer::IVtSceneDeserializationListener {
  ENGINE_TYPE(SerializedRigidbody2DProperties, "SerializedRigidbody2DProperties", engine::HostBehaviour)

 public:
  float mass = 1.0f;

  void onObjectDeserialized(bool playing) override;
  void onSceneDeserialized(bool) override {}
};

}  // namespace Vt::GameSDK
