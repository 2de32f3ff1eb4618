// Character widgets that read more than the character asset: whether the survivor's weapon
// starts with ammunition in this level, the entity that plays the character, and the icon of an
// ammunition entry for a UI image.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "tactics/characters/character_registry.h"
#include "engine/render/texture_2d.h"
#include "entities/base/physics_entity_interfaces.h"
#include "framework/bindings/binding_to_binding.h"
#include "framework/ui/visibility/visibility.h"
#include "tactics/ammunition/level_ammunition_config_entry.h"
#include "tactics/ammunition/level_ammunition_handler.h"
#include "tactics/characters/character.h"

namespace Morn::Tactics {



using AmmunitionEntryBinding = Vt::Essentials::IBindingOf<const LevelAmmunitionConfigEntry*>;

// Shown when the entry is bound and starts above 0; `invert` turns the whole condition, so an
// inverted one shows for a weapon without ammunition or without an entry.
class CharacterHasWeaponAndAmmunitionVisibility : public Vt::Essentials::Visibility<AmmunitionEntryBinding> {
  ENGINE_TYPE(CharacterHasWeaponAndAmmunitionVisibility, "Morn.Tactics.CharacterHasWeaponAndAmmunitionVisibility",
              Vt::Essentials::Visibility<AmmunitionEntryBinding>)

 protected:
  void onServiceChanged() override;
};

// The survivor entity that plays the character; none when it is not in the level. Follows the
// registry's changes.
class CharacterToIPhysicsEntityBinding : public Vt::Essentials::BindingToBinding<const Character*, IPhysicsEntity*> {
  ENGINE_TYPE(CharacterToIPhysicsEntityBinding, "Morn.Tactics.CharacterToIPhysicsEntityBinding",
              Vt::Essentials::BindingToBinding<const Character*, IPhysicsEntity*>)

 protected:
  engine::Routine awakeEx() override;
  using BindingToBinding::getData;
  IPhysicsEntity* getData(const Character* const& character) override;

 private:
  engine::Ref<CharacterRegistry> characterRegistry;
};

// The icon of an ammunition entry's action type, for a SpriteToUIImageBinder: the level
// config's picture of that type, else one listed here; none while the entry is unbound or the
// type has no picture.
class LevelAmmunitionToSpriteBinding
    : public Vt::Essentials::BindingToBinding<const LevelAmmunitionConfigEntry*, std::shared_ptr<engine::Sprite>> {
  ENGINE_TYPE(LevelAmmunitionToSpriteBinding, "Morn.Tactics.LevelAmmunitionToSpriteBinding",
              Vt::Essentials::BindingToBinding<const LevelAmmunitionConfigEntry*, std::shared_ptr<engine::Sprite>>)

 public:
  struct Icon {
    WaypointActionType actionType = WaypointActionType::Move;
    std::shared_ptr<engine::Sprite> sprite;
  };

  LevelAmmunitionToSpriteBinding() = default;
  LevelAmmunitionToSpriteBinding(const LevelAmmunitionToSpriteBinding& o) : BindingToBinding(o), icons(o.icons) {}

  std::vector<Icon> icons;

 protected:
  engine::Routine awakeEx() override;
  using BindingToBinding::getData;
  std::shared_ptr<engine::Sprite> getData(const LevelAmmunitionConfigEntry* const& entry) override;

 private:
  engine::Ref<LevelAmmunitionHandler> levelAmmunitionHandler;
};

}  // namespace Morn::Tactics
