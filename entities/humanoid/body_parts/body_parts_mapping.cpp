/*
 * Finds the part hit at a world position by passing the subclass's local height to BodyParts.
 */
#include "entities/humanoid/body_parts/body_parts_mapping.h"

namespace Morn::Entities::Humanoid {

const BodyParts::BodyPartConfig* ABodyPartsMapping::getMappedBodyPartConfig(engine::Vec2 position) const {
  // The lookup falls back to the last list entry, so an empty list must be stopped here.
  if (!_bodyParts || _bodyParts->bodyPartsTopToBottom().empty()) return nullptr;
  return &_bodyParts->getMappedBodyPartConfig(getLocalHeigthAtPosition(position));
}

}  // namespace Morn::Entities::Humanoid
