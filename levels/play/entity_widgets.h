// Small HUD widgets about the level's actors: counts of a kind (all, remaining, dead), whether
// a count is reached or zombies are in the level, whether an entity is still active, how many
// entities a walker moves; plus the binding that holds the entity of one per-entity item of
// the finish criteria, and the binding from it to the sprite binding on the entity.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/texture_2d.h"
#include "entities/base/physics_entity_base.h"
#include "entities/base/physics_entity_interfaces.h"
#include "entities/movers/physics_object_mover_linear.h"
#include "entities/registry/physics_entities_counters.h"
#include "framework/bindings/binding_of_interface.h"
#include "framework/bindings/binding_to_binding.h"
#include "framework/bindings/root_binding.h"
#include "framework/ui/texts/ui_text.h"
#include "framework/ui/visibility/visibility.h"

namespace Vt::GameSDK::Levels {

enum class PhysicsEntitiesCounterInfo : std::int32_t { Count = 0, RemainingAndCount = 1, DeadAndCount = 2 };
// "{0}", "{0}/{1}" (active of all) or "{0}/{1}" (dead of all); another value: empty.
[[nodiscard]] std::string physicsEntitiesCountText(PhysicsEntitiesCounterInfo info, std::int32_t count,
                                                   std::int32_t active);

class PhysicsEntitiesCounter_Text : public Essentials::UIText<::IPhysicsEntitiesCounter> {
  ENGINE_TYPE(PhysicsEntitiesCounter_Text, "Vt.GameSDK.Levels.PhysicsEntitiesCounter_Text",
              Essentials::UIText<::IPhysicsEntitiesCounter>)

 public:
  PhysicsEntitiesCounterInfo info = PhysicsEntitiesCounterInfo::Count;
  std::string getText() override;
};

class PhysicsEntitiesCounter_ZombiesText : public Essentials::UIText<Morn::Entities::PhysicsEntitiesCounter_Zombies> {
  ENGINE_TYPE(PhysicsEntitiesCounter_ZombiesText, "Vt.GameSDK.Levels.PhysicsEntitiesCounter_ZombiesText",
              Essentials::UIText<Morn::Entities::PhysicsEntitiesCounter_Zombies>)

 public:
  PhysicsEntitiesCounterInfo info = PhysicsEntitiesCounterInfo::Count;
  std::string getText() override;
};

class PhysicsEntitiesCountVisibility : public Essentials::Visibility<::IPhysicsEntitiesCounter> {
  ENGINE_TYPE(PhysicsEntitiesCountVisibility, "Vt.GameSDK.Levels.PhysicsEntitiesCountVisibility",
              Essentials::Visibility<::IPhysicsEntitiesCounter>)

 public:
  std::int32_t count = 0;

 protected:
  void onServiceChanged() override;
};

class HasZombiesInLevelVisibility : public Essentials::Visibility<Morn::Entities::PhysicsEntitiesCounter_Zombies> {
  ENGINE_TYPE(HasZombiesInLevelVisibility, "Vt.GameSDK.Levels.HasZombiesInLevelVisibility",
              Essentials::Visibility<Morn::Entities::PhysicsEntitiesCounter_Zombies>)

 protected:
  void onServiceChanged() override;
};

class PhysicsEntityActiveVisibility : public Essentials::Visibility<Morn::Entities::PhysicsEntity_Base> {
  ENGINE_TYPE(PhysicsEntityActiveVisibility, "Vt.GameSDK.Levels.PhysicsEntityActiveVisibility",
              Essentials::Visibility<Morn::Entities::PhysicsEntity_Base>)

 protected:
  void onServiceChanged() override;
};

class IPhysicsEntityRootBinding : public Essentials::RootBinding<::IPhysicsEntity*> {
  ENGINE_TYPE(IPhysicsEntityRootBinding, "Vt.GameSDK.Levels.IPhysicsEntityRootBinding",
              Essentials::RootBinding<::IPhysicsEntity*>)
};

// Hidden while the binding holds nothing, whatever `invert` says.
class IPhysicsEntityActiveVisibility
    : public Essentials::Visibility<Essentials::IBindingOf<::IPhysicsEntity*>> {
  ENGINE_TYPE(IPhysicsEntityActiveVisibility, "Vt.GameSDK.Levels.IPhysicsEntityActiveVisibility",
              Essentials::Visibility<Essentials::IBindingOf<::IPhysicsEntity*>>)

 protected:
  void onServiceChanged() override;
};

using SpriteBinding = Essentials::IBindingOf<std::shared_ptr<engine::Sprite>>;

// The sprite binding on the entity's own object (an item's icon); none without an entity or
// when the entity is no scene component.
class IPhysicsEntityToSpriteBindingBinding : public Essentials::BindingToBinding<::IPhysicsEntity*, SpriteBinding*> {
  ENGINE_TYPE(IPhysicsEntityToSpriteBindingBinding, "Vt.GameSDK.Levels.IPhysicsEntityToSpriteBindingBinding",
              Essentials::BindingToBinding<::IPhysicsEntity*, SpriteBinding*>)

 protected:
  SpriteBinding* getData(::IPhysicsEntity* const& entity) override;
};

// The walker's moved entities as a number; read every frame besides the walker's changes.
// The scene files know it by its misspelt id.
class PhysicsObjectMover_Linear_MovedObjectsText : public Essentials::UIText<Morn::Entities::PhysicsObjectMover_Linear> {
  ENGINE_TYPE(PhysicsObjectMover_Linear_MovedObjectsText, "Vt.GameSDK.Levels.PhysicsObjectMover_Liniear_MovedObjectsText",
              Essentials::UIText<Morn::Entities::PhysicsObjectMover_Linear>)

 public:
  std::string getText() override;

 protected:
  void onFrame() override;
};

}  // namespace Vt::GameSDK::Levels
