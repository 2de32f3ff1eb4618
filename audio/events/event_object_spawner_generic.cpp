/*
 * Finds the mapping for an event id, instantiates its template under the event's parent and moves
 * it into place, all while the initializer lock is held.
 */
#include "audio/events/event_object_spawner_generic.h"

#include <algorithm>
#include <cctype>

#include "engine/core/transform.h"
#include "framework/lifecycle/initializer.h"
#include "framework/objects/scene_object_helper.h"

namespace Vt::GameSDK {

void EventObjectSpawner_Generic::HandleEvent(const std::string& eventId, engine::Vec3 position_WS,
                                             engine::SceneObject* parent) {
  if (std::all_of(eventId.begin(), eventId.end(), [](unsigned char c) { return std::isspace(c) != 0; })) return;
  // Ids are compared exactly, case included, and a later mapping with the same id is not reached.
  const auto it = std::find_if(spawnConfig.begin(), spawnConfig.end(),
                               [&](const SpawnObjectMapping& m) { return m.eventID == eventId; });
  if (it == spawnConfig.end() || !it->Prefab()) return;
  // The lock lets the new object start only once it stands where it belongs.
  Essentials::UnlockOnDispose lock = Essentials::Initializer::lock();
  engine::SceneObject& made = Essentials::SceneObjectHelper::instantiate(
      *it->Prefab(), parent ? &parent->transform() : nullptr, std::nullopt, std::nullopt, std::nullopt, {},
      Essentials::ActivationType::AlwaysActivate);
  // Set after parenting because the event gives a world position. The lock is a local declared
  // before the object is made, so it is released only after this line.
  made.transform().setPosition(position_WS);
}

}  // namespace Vt::GameSDK
