// Shows the figure of the bound character below its own object (for the figure camera of the
// tactic screen or a story sequence). A new character replaces the figure at once; an unbound
// binding leaves the current one; disabling removes it.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "tactics/widgets/character_widgets.h"

namespace Morn::Tactics {

class CharacterPrefabInstantiator : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(CharacterPrefabInstantiator, "Morn.Tactics.CharacterPrefabInstantiator",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  enum class PrefabType : int32_t { Ingame = 0, Sequence = 1 };

  CharacterPrefabInstantiator() = default;
  // A copy shows no figure of its own yet.
  CharacterPrefabInstantiator(const CharacterPrefabInstantiator& o)
      : InitializationBehaviour<>(o), prefabType(o.prefabType), characterBindingName(o.characterBindingName) {}

  PrefabType prefabType = PrefabType::Ingame;
  std::string characterBindingName;

  // The template to show; none while the binding is unbound. Both types give the character's
  // sequence figure: its in-game template is a live survivor that would join the level's
  // registry and simulation.
  [[nodiscard]] engine::SceneObject* GetPrefab() const;
  // The figure created last, or none.
  [[nodiscard]] engine::SceneObject* instance() const { return instance_.get(); }

 protected:
  engine::Routine awakeEx() override;
  void onDisableEx() override;
  void onServiceChanged() override;

 private:
  void destroyInstance();

  CharacterBinding* characterBinding = nullptr;
  engine::Ref<engine::SceneObject> instance_;
};

}  // namespace Morn::Tactics
