// A character's picture as a sprite binding: its story-sequence picture or its portrait, for a
// sprite-to-image binder; none while the character binding is unbound.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/render/texture_2d.h"
#include "framework/bindings/binding_to_binding.h"
#include "tactics/characters/character.h"

namespace Morn::Tactics {

class CharacterToSpriteBinding
    : public Vt::Essentials::BindingToBinding<const Character*, std::shared_ptr<engine::Sprite>> {
  ENGINE_TYPE(CharacterToSpriteBinding, "Morn.Tactics.CharacterToSpriteBinding",
              Vt::Essentials::BindingToBinding<const Character*, std::shared_ptr<engine::Sprite>>)

 public:
  enum class SpriteTypeEnum : int32_t { Sequence = 0, Icon = 1 };

  CharacterToSpriteBinding() = default;
  CharacterToSpriteBinding(const CharacterToSpriteBinding& o) : BindingToBinding(o), spriteType(o.spriteType) {}

  SpriteTypeEnum spriteType = SpriteTypeEnum::Sequence;

  using BindingToBinding::getData;
  std::shared_ptr<engine::Sprite> getData(const Character* const& character) override;
};

}  // namespace Morn::Tactics
