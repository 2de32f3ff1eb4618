/*
 * Adds the engine's component types to the registry passed in, Component ahead of Behaviour, which
 * derives from it.
 */
#include "engine/core/core_types.h"

#include "engine/core/host_behaviour.h"
#include "engine/core/marker_components.h"
#include "engine/core/rect_transform.h"

namespace engine {

void registerEngineCoreTypes(TypeRegistry& r) {
  r.add<Component>();
  r.add<Transform>();
  r.add<RectTransform>();
  r.add<Behaviour>();
  r.add<HostBehaviour>();
  r.add<RigidBody3D>();
  r.add<Joint3D>();
}

}  // namespace engine
