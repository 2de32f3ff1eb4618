// The scene-wide event bus: components of a level that do not know each other meet through
// events named by a string id. Everything runs on the main thread.
#pragma once
#include <map>
#include <string>

#include "engine/async/event.h"
#include "framework/singletons/singleton_host_behaviour.h"

namespace Morn {

class EventsManager : public Vt::Essentials::SingletonHostBehaviour<EventsManager> {
  ENGINE_TYPE(EventsManager, "Morn.EventsManager", Vt::Essentials::SingletonHostBehaviour<EventsManager>)

 public:
  using Callback = engine::Event<>::Handler;

  EventsManager() = default;
  // A copy starts with no registrations.
  EventsManager(const EventsManager& o) : Vt::Essentials::SingletonHostBehaviour<EventsManager>(o) {}

  // Appends a callback to the id's list (a callback registered twice runs twice).
  engine::EventToken registerEventCallback(const std::string& id, Callback callback);
  template <class T, class M>
  void registerEventCallback(const std::string& id, T* obj, M method) {
    eventActions[id].add(obj, method);
  }

  // Removes the last registration of the callback; an unknown id is ignored, the entry stays.
  void unRegisterEventCallback(const std::string& id, engine::EventToken token);
  template <class T, class M>
  void unRegisterEventCallback(const std::string& id, T* obj, M method) {
    auto it = eventActions.find(id);
    if (it != eventActions.end()) it->second.remove(obj, method);
  }

  // Runs the id's callbacks in registration order. A callback that throws is logged and the
  // others still run: one bad listener must not abort the simulation step that fired.
  void fireEvent(const std::string& id);

  // Inspection.
  [[nodiscard]] bool hasEntry(const std::string& id) const { return eventActions.count(id) != 0; }
  [[nodiscard]] std::size_t callbackCount(const std::string& id) const;
  [[nodiscard]] std::size_t entryCount() const { return eventActions.size(); }

 private:
  // Entries are never removed for the life of the bus, also when emptied.
  std::map<std::string, engine::Event<>, std::less<>> eventActions;
};

}  // namespace Morn
