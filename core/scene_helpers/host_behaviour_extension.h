// Routines started on a behaviour under a name and stopped by that name: starting hands the one
// parameter to the routine; stopping ends every routine of the behaviour started under the name.
#pragma once
#include <any>
#include <functional>
#include <string_view>

#include "engine/async/routine.h"
#include "engine/async/routine_scheduler.h"
#include "engine/core/host_behaviour.h"

namespace Vt::Essentials::HostBehaviourExtension {

using ParameterRoutine = std::function<engine::Routine(const std::any& parameter)>;

engine::RoutineHandle startCoroutine(engine::HostBehaviour& host, std::string_view name,
                                     const ParameterRoutine& routine, std::any parameter);
void stopCoroutine(engine::HostBehaviour& host, std::string_view name);
// How many routines started under `name` still run on `host`.
[[nodiscard]] int runningCoroutines(const engine::HostBehaviour& host, std::string_view name);

}  // namespace Vt::Essentials::HostBehaviourExtension
