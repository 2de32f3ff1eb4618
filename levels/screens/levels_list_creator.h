// The level screen's list: one item per level of the selected episode, each holding its level
// in the item's level binding; keeps the selected level inside that episode.
#pragma once
#include <string>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "framework/bindings/root_binding.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/ui/visibility/list_creator.h"
#include "levels/manager/levels_manager.h"

namespace Vt::GameSDK::Levels {

class LevelsListCreator : public Essentials::InitializationBehaviour<>, public Essentials::IListCreator {
  ENGINE_TYPE(LevelsListCreator, "Vt.GameSDK.Levels.LevelsListCreator", Essentials::InitializationBehaviour<>)

 public:
  LevelsListCreator() = default;
  LevelsListCreator(const LevelsListCreator& o)
      : InitializationBehaviour(o),
        instantiationParent(o.instantiationParent),
        prefab(o.prefab),
        selectedLevelBindingName(o.selectedLevelBindingName) {}

  engine::Ref<engine::Transform> instantiationParent;
  // One level item; carries a LevelRootBinding that receives the item's level.
  engine::Ref<engine::SceneObject> prefab;
  std::string selectedLevelBindingName;

  [[nodiscard]] int instanceCount() const override { return created_; }
  void RecreateList();

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  [[nodiscard]] engine::Transform& parent();

  LevelsManager* levelsManager = nullptr;
  Essentials::RootBinding<Level*>* selectedLevelBinding = nullptr;
  int created_ = 0;
};

}  // namespace Vt::GameSDK::Levels
