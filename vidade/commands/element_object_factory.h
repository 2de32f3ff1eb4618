// Creates a bridge element's object from its template under a run-time group, initialises the
// element while the object is still inactive, then activates it.
#pragma once
#include <functional>
#include <string>

#include "engine/base/math/vec2.h"
#include "vidade/configs/construction_element_config.h"

namespace Vt::VavaveReriRIZ {

class VidadeConstructionElement;

// Null (and logged) when the config has no usable template.
VidadeConstructionElement* createElementObject(const ConstructionElementConfig& config, const char* group,
                                               engine::Vec2 position_PS, bool wantLink,
                                               const std::function<void(VidadeConstructionElement&)>& initialise);
void destroyElementObject(VidadeConstructionElement& element);

}  // namespace Vt::VavaveReriRIZ
