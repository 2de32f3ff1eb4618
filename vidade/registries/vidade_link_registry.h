// The list of initialised links of one role (real or preview) in registration order, with the
// id and nearest-link queries.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/async/event.h"
#include "engine/base/math/vec2.h"
#include "framework/contracts/dependency_object_interface.h"

namespace Vt::VavaveReriRIZ {

class VidadeLinkComponent;

// A link's saved form.
struct SerializedVidadeLink {
  std::int32_t ConfigId = 0;
  std::int32_t ElementId = 0;
  std::int32_t FromJointId = 0;
  std::int32_t ToJointId = 0;
};

class VidadeLinkRegistry {
 public:
  VidadeLinkRegistry() = default;
  VidadeLinkRegistry(const VidadeLinkRegistry&) = delete;
  VidadeLinkRegistry& operator=(const VidadeLinkRegistry&) = delete;

  engine::Event<VidadeLinkComponent*> LinkChanged;
  std::vector<VidadeLinkComponent*> elements;

  std::int32_t registerElement(VidadeLinkComponent* link);
  void unRegister(VidadeLinkComponent* link);
  void destroyAllElements();
  [[nodiscard]] std::vector<SerializedVidadeLink> getVidadeData() const;

  // Over the joints' body positions; maxDistancePS <= 0: no limit.
  [[nodiscard]] VidadeLinkComponent* getNearestLinkPosition_PS(engine::Vec2 position_PS,
                                                               engine::Vec2& nearestPosition_PS,
                                                               float maxDistancePS) const;
  [[nodiscard]] static engine::Vec2 nearestPointOnLink(engine::Vec2 j0, engine::Vec2 j1, engine::Vec2 pt);
  [[nodiscard]] static VidadeLinkComponent* getVidadeLinkWithId(std::span<VidadeLinkComponent* const> elements,
                                                                std::int32_t elementId);

 private:
  void onElementChanged(Essentials::IDependencyObject* changed);
};

}  // namespace Vt::VavaveReriRIZ
