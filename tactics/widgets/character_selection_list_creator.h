// The tactic screen's character list: one entry per level survivor (in the registry's order),
// each entry's root character binding set to its survivor, and wrapping up/down navigation of
// the entries' buttons for touch and mouse (automatic vertical navigation with a controller).
// Only a change of the survivors' count rebuilds the list.
#pragma once
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/selectable.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/ui/visibility/list_creator.h"

namespace Morn::Tactics {

class CharacterRegistry;

class CharacterSelectionListCreator : public Vt::Essentials::InitializationBehaviour<>,
                                      public Vt::Essentials::IListCreator {
  ENGINE_TYPE(CharacterSelectionListCreator, "Morn.Tactics.CharacterSelectionListCreator",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  CharacterSelectionListCreator() = default;
  CharacterSelectionListCreator(const CharacterSelectionListCreator& o)
      : InitializationBehaviour<>(o), prefab(o.prefab), _instantiationParent(o._instantiationParent) {}

  // One entry; its root object carries a character root binding.
  engine::Ref<engine::SceneObject> prefab;
  engine::Ref<engine::Transform> _instantiationParent;

  [[nodiscard]] engine::Transform& InstantiationParent();
  [[nodiscard]] int instanceCount() const override { return InstanceCount; }
  [[nodiscard]] const std::vector<engine::Ref<engine::ui::Selectable>>& buttons() const { return buttonInstances; }

  void Recreate();
  void UpdateNavigation();

  int InstanceCount = 0;

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;
  void onServiceChanged() override;

 private:
  engine::Ref<CharacterRegistry> characterRegistry;
  std::vector<engine::Ref<engine::ui::Selectable>> buttonInstances;
  bool subscribed_ = false;
};

}  // namespace Morn::Tactics
