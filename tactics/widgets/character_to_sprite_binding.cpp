#include "tactics/widgets/character_to_sprite_binding.h"

namespace Morn::Tactics {

std::shared_ptr<engine::Sprite> CharacterToSpriteBinding::getData(const Character* const& character) {
  if (character == nullptr) return nullptr;
  switch (spriteType) {
    case SpriteTypeEnum::Sequence:
      return character->sequenceSprite();
    case SpriteTypeEnum::Icon:
      return character->icon();
  }
  // A value the enumeration does not name (a bad template) shows nothing.
  return nullptr;
}

}  // namespace Morn::Tactics
