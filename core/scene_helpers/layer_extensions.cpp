/*
 * Converts layer names to bit masks, one bit per layer index; an unknown name adds no bit to a
 * combined mask.
 */
#include "core/scene_helpers/layer_extensions.h"

#include "engine/base/log.h"
#include "utils/string_helper.h"

namespace Vt::Essentials::LayerExtensions {

std::int32_t nameToLayerBitMask(std::string_view name) {
  const int layer = engine::Layers::nameToLayer(name);
  if (layer < 0) {
    engine::Log::error("Layer with name " + StringHelper::quoted(name) + " does not exist");
    return 0;
  }
  // Layer 3 gives 8; layer 31 sets the sign bit, so the result is negative.
  return static_cast<std::int32_t>(1u << layer);
}

std::int32_t namesToLayerMask(std::span<const std::string> names) {
  std::int32_t mask = 0;
  for (const std::string& n : names) mask |= nameToLayerBitMask(n);
  return mask;
}

}  // namespace Vt::Essentials::LayerExtensions
