// Why waiting survivors' slots cannot go on: one entry per invalid slot (its reason and its
// slot), the reason shown by type, and the entry's button that jumps to that slot with its
// survivor and waypoint.
#pragma once
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "framework/bindings/root_binding.h"
#include "framework/ui/buttons/vt_button.h"
#include "framework/ui/visibility/list_creator.h"
#include "framework/ui/visibility/visibility.h"
#include "tactics/decisions/decision_invalidity_dictionary_binding.h"
#include "tactics/selection/decision_slot_bindings.h"

namespace Morn::Tactics {

using ValidityBinding = Vt::Essentials::IBindingOf<DecisionValidity>;
using InvalidReasonsBinding = Vt::Essentials::IBindingOf<DecisionInvalidReasons>;

// A validity set from code (an invalidity entry's reason).
class DecisionSlotInvalidityRootBinding : public Vt::Essentials::RootBinding<DecisionValidity> {
  ENGINE_TYPE(DecisionSlotInvalidityRootBinding, "Morn.Tactics.DecisionSlotInvalidityRootBinding",
              Vt::Essentials::RootBinding<DecisionValidity>)
};

// Shown while the validity is one of `visibleOn`; hidden while unbound, whatever `invert` says.
class DecisionSlotInvalidityVisibility : public Vt::Essentials::Visibility<ValidityBinding> {
  ENGINE_TYPE(DecisionSlotInvalidityVisibility, "Morn.Tactics.DecisionSlotInvalidityVisibility",
              Vt::Essentials::Visibility<ValidityBinding>)

 public:
  std::vector<DecisionValidity> visibleOn;

 protected:
  void onServiceChanged() override;
};

// Rebuilt on every change of the reasons: one `prefab` per invalid slot, its validity binding set
// to the reason and its slot binding to the slot. Reasons of slots the handler no longer has
// are skipped.
class DecisionSlotInvalidityListCreator : public Vt::Essentials::InitializationBehaviour<>, public Vt::Essentials::IListCreator {
  ENGINE_TYPE(DecisionSlotInvalidityListCreator, "Morn.Tactics.DecisionSlotInvalidityListCreator",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  DecisionSlotInvalidityListCreator() = default;
  DecisionSlotInvalidityListCreator(const DecisionSlotInvalidityListCreator& o)
      : InitializationBehaviour<>(o), prefab(o.prefab), invaliditiesBindingName(o.invaliditiesBindingName) {}

  engine::Ref<engine::SceneObject> prefab;
  std::string invaliditiesBindingName;

  [[nodiscard]] int instanceCount() const override { return InstanceCount; }
  void Recreate();

  int InstanceCount = 0;

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  InvalidReasonsBinding* invaliditiesBinding = nullptr;
};

// On click: selects this widget's slot together with its survivor and waypoint.
class CharacterWaypointSlotSelectorButton : public Vt::Essentials::VtButton<SlotBinding, DecisionSlotRootBinding_Extended> {
  ENGINE_TYPE(CharacterWaypointSlotSelectorButton, "Morn.Tactics.CharacterWaypointSlotSelectorButton",
              Vt::Essentials::VtButton<SlotBinding, DecisionSlotRootBinding_Extended>)

 public:
  void click() { onClicked(); }

 protected:
  void onClicked() override;
};

}  // namespace Morn::Tactics
