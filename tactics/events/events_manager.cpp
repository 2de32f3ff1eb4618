/*
 * Maps event ids to callback lists; registering fills a list and firing walks it, with failures
 * logged per callback.
 */
#include "tactics/events/events_manager.h"

#include <exception>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"

namespace Morn {

engine::EventToken EventsManager::registerEventCallback(const std::string& id, Callback callback) {
  // The [] creates the list on first use, so an id needs no setup before its first registration.
  return eventActions[id].add(std::move(callback));
}

void EventsManager::unRegisterEventCallback(const std::string& id, engine::EventToken token) {
  auto it = eventActions.find(id);
  if (it != eventActions.end()) it->second.remove(token);
}

void EventsManager::fireEvent(const std::string& id) {
  auto it = eventActions.find(id);
  // An event nobody registered for is no error, and looking it up with find() adds no entry.
  if (it == eventActions.end()) return;
  // The walk runs over the list as it was when the firing began.
  it->second.invokeEach([&](std::exception_ptr e) {
    engine::Log::error("[EventsManager] Callback of event '" + id + "' failed: " + engine::describeException(e));
  });
}

std::size_t EventsManager::callbackCount(const std::string& id) const {
  auto it = eventActions.find(id);
  return it == eventActions.end() ? 0 : it->second.count();
}

}  // namespace Morn
