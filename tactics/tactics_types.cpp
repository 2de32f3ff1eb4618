#include "tactics/tactics_types.h"

#include "engine/core/type_registry.h"
#include "tactics/events/events_manager.h"

void registerTacticsTypes(engine::TypeRegistry& registry) { registry.add<Morn::EventsManager>(); }
