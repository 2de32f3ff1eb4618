#include "vidade/configs/construction_element_config.h"

#include <cfenv>
#include <cmath>

#include "engine/base/log.h"
#include "vidade/configs/config_vavave_reri_riz.h"

namespace Vt::VavaveReriRIZ {

std::int32_t VidadeLinkElementConfig::actualBuildCosts(float length) const {
  const float value = (addToLengthForCost + length) * static_cast<float>(costs);
  // nearbyint rounds halves to even in the default rounding mode.
  return static_cast<std::int32_t>(std::nearbyint(value));
}

bool VidadeLinkElementConfig::canBeBuilt(float requiredLength, std::int32_t availableBudget) const {
  if (isTooShort(requiredLength) || isTooLong(requiredLength)) return false;
  return Config_VavaveReriRIZ::infiniteBudget() || availableBudget >= actualBuildCosts(requiredLength);
}

VidadeLinkElementConfig* VidadeLinkElementConfig::getNextPossibleToggleTarget(float requiredLength,
                                                                           std::int32_t availableBudget) const {
  // A well-formed chain is shorter than this; a loop that never passes this material again is cut.
  constexpr int kMaxChain = 256;
  const VidadeLinkElementConfig* current = this;
  for (int i = 0; i < kMaxChain; ++i) {
    VidadeLinkElementConfig* next = current->toggleTarget;
    if (next == nullptr || next == this) return nullptr;
    if (next->canBeBuilt(requiredLength, availableBudget)) return next;
    current = next;
  }
  engine::Log::error("[VidadeLinkElementConfig] Toggle chain of \"" + displayName +
                     "\" loops without coming back; no toggle target");
  return nullptr;
}

}  // namespace Vt::VavaveReriRIZ
