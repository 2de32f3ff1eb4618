/*
 * Keeps one list for the whole process that ties a host and a name to a routine handle. Starting
 * adds an entry, stopping looks up the handles by host and name, and both prune dead entries
 * first. Several routines may share a name on one host.
 */
#include "core/scene_helpers/host_behaviour_extension.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/static_reset.h"
#include "engine/core/ref.h"

namespace Vt::Essentials::HostBehaviourExtension {

namespace {

struct Named {
  engine::Ref<engine::HostBehaviour> host;
  std::string name;
  engine::RoutineHandle handle;
};

std::vector<Named>& named() {
  static std::vector<Named> list;
  return list;
}

// Only the list is emptied; the routines themselves are not stopped here.
engine::StaticResetEntry resetEntry{"Vt.Essentials.HostBehaviourExtension", [] { named().clear(); }};

// Forgets routines that ended and hosts that are gone.
void prune() {
  std::erase_if(named(), [](const Named& n) {
    const engine::HostBehaviour* h = n.host.get();
    return !h || !h->isRoutineRunning(n.handle);
  });
}

}  // namespace

engine::RoutineHandle startCoroutine(engine::HostBehaviour& host, std::string_view name,
                                     const ParameterRoutine& routine, std::any parameter) {
  prune();
  if (!routine) return {};
  const engine::RoutineHandle handle = host.startRoutine(routine(parameter));
  // A routine that is no longer running when startRoutine returns is not recorded, though its
  // handle is still returned.
  if (host.isRoutineRunning(handle)) named().push_back({engine::Ref<engine::HostBehaviour>(&host), std::string(name), handle});
  return handle;
}

void stopCoroutine(engine::HostBehaviour& host, std::string_view name) {
  prune();
  // Collected first: stopping a routine may start or stop others.
  std::vector<engine::RoutineHandle> stop;
  for (const Named& n : named())
    if (n.host.get() == &host && n.name == name) stop.push_back(n.handle);
  for (const engine::RoutineHandle& h : stop) host.stopRoutine(h);
  prune();
}

int runningCoroutines(const engine::HostBehaviour& host, std::string_view name) {
  int count = 0;
  // Nothing is pruned here, so entries of ended routines may remain and each handle is checked.
  for (const Named& n : named())
    if (n.host.get() == &host && n.name == name && host.isRoutineRunning(n.handle)) ++count;
  return count;
}

}  // namespace Vt::Essentials::HostBehaviourExtension
