// Spawns an object template for named scene events (a puff of dust where a link is placed,
// for instance): the first mapping whose id equals the event's id names the template, made
// under the event's parent at the event's position.
#pragma once
#include <string>
#include <vector>

#include "audio/events/audio_event_handler.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace Vt::GameSDK {

struct SpawnObjectMapping {
  std::string eventID;
  engine::Ref<engine::SceneObject> _prefab;
  [[nodiscard]] const std::string& EventID() const { return eventID; }
  [[nodiscard]] engine::SceneObject* Prefab() const { return _prefab.get(); }
};

class EventObjectSpawner_Generic : public Audio::SceneEventListener_Base {
  ENGINE_TYPE(EventObjectSpawner_Generic, "Vt.GameSDK.EventObjectSpawner_Generic", Audio::SceneEventListener_Base)

 public:
  EventObjectSpawner_Generic() = default;
  EventObjectSpawner_Generic(const EventObjectSpawner_Generic& o) : Audio::SceneEventListener_Base(o), spawnConfig(o.spawnConfig) {}

  std::vector<SpawnObjectMapping> spawnConfig;

  void HandleEvent(const std::string& eventId, engine::Vec3 position_WS, engine::SceneObject* parent) override;
};

}  // namespace Vt::GameSDK
