// The build menu's entries: one copy of the entry template per buildable element, each with
// its element in the entry's config binding, wrapping up/down navigation for touch and mouse.
// The menu is rebuilt whenever the buildable elements or their order change.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/selectable.h"
#include "framework/bindings/root_binding.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/ui/visibility/list_creator.h"
#include "input/pointer/pointer_type_manager.h"
#include "vidade/catalog/construction_elements_availability_handler.h"

namespace Vt::VavaveReriRIZ {

// The element a menu entry stands for.
class ConstructionElementConfigRootBinding final : public Essentials::RootBinding<ConstructionElementConfig*> {
  ENGINE_TYPE(ConstructionElementConfigRootBinding, "Vt.VavaveReriRIZ.ConstructionElementConfigRootBinding",
              Essentials::RootBinding<ConstructionElementConfig*>)

 public:
  static void reflect(engine::TypeBuilder<ConstructionElementConfigRootBinding>& t) { (void)t; }
};

class ConstructionElementListCreator final : public Essentials::InitializationBehaviour<>, public Essentials::IListCreator {
  ENGINE_TYPE(ConstructionElementListCreator, "Vt.VavaveReriRIZ.ConstructionElementListCreator",
              Essentials::InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<ConstructionElementListCreator>& t) { (void)t; }
  ConstructionElementListCreator() = default;
  ConstructionElementListCreator(const ConstructionElementListCreator& o)
      : InitializationBehaviour(o), prefab(o.prefab), _instantiationParent(o._instantiationParent) {}

  engine::Ref<engine::SceneObject> prefab;
  engine::Ref<engine::Transform> _instantiationParent;

  [[nodiscard]] engine::Transform& InstantiationParent() const;
  [[nodiscard]] int instanceCount() const override { return static_cast<int>(instances_.size()); }
  [[nodiscard]] const std::vector<engine::Ref<engine::ui::Selectable>>& instances() const { return instances_; }

  void UpdateNavigation();

 protected:
  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;
  void onServiceChanged() override;

 private:
  void Recreate();

  engine::Ref<ConstructionElementsAvailabilityHandler> availability_;
  engine::Ref<GameSDK::PlayerInput::PointerTypeManager> pointerTypeManager_;
  engine::Ref<GameSDK::PlayerInput::PointerTypeManager> subscribedManager_;
  engine::EventToken typeToken_;
  // What the entries were made from, to tell a changed list from the same one.
  std::vector<const ConstructionElementConfig*> builtFrom_;
  std::vector<engine::Ref<engine::ui::Selectable>> instances_;
  bool built_ = false;
};

}  // namespace Vt::VavaveReriRIZ
