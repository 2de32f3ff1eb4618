// The objectives list: one item per criterion registered with the level's finish handler, and
// the part of an item that shows its criterion's icon or detail.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "framework/bindings/binding_of_interface.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "levels/finish/level_finish_handler.h"

namespace Vt::GameSDK::Levels {

class LevelFinishCriteriaUIListCreator : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(LevelFinishCriteriaUIListCreator, "Vt.GameSDK.Levels.LevelFinishCriteriaUIListCreator",
              Essentials::InitializationBehaviour<>)

 public:
  LevelFinishCriteriaUIListCreator() = default;
  LevelFinishCriteriaUIListCreator(const LevelFinishCriteriaUIListCreator& o)
      : InitializationBehaviour(o), objectivePrefab(o.objectivePrefab), _instantiationParent(o._instantiationParent) {}

  // One objectives item; carries an ILevelFinishCriteriaRootBinding.
  engine::Ref<engine::SceneObject> objectivePrefab;
  // Empty: the component's own object.
  engine::Ref<engine::Transform> _instantiationParent;

  // Built from the criteria registered at that moment; later ones are not added.
  void rebuild();

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  LevelFinishHandler* finishHandler = nullptr;
};

class LevelFinishCriteriaUiTargetCreator : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(LevelFinishCriteriaUiTargetCreator, "Vt.GameSDK.Levels.LevelFinishCriteriaUiTargetCreator",
              Essentials::InitializationBehaviour<>)

 public:
  enum class PrefabType : std::int32_t { Target = 0, TargetInfo = 1 };

  LevelFinishCriteriaUiTargetCreator() = default;
  LevelFinishCriteriaUiTargetCreator(const LevelFinishCriteriaUiTargetCreator& o)
      : InitializationBehaviour(o), prefabType(o.prefabType), _instantiationParent(o._instantiationParent) {}
  ~LevelFinishCriteriaUiTargetCreator() override;

  PrefabType prefabType = PrefabType::Target;
  engine::Ref<engine::Transform> _instantiationParent;

  [[nodiscard]] engine::SceneObject* instance() const { return instance_.get(); }

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  void dataChanged(ILevelFinishCriteria* const& before, ILevelFinishCriteria* const& after);
  void rebuild();

  Essentials::IBindingOf<ILevelFinishCriteria*>* levelFinishCriteriaBinding = nullptr;
  std::shared_ptr<const engine::Liveness> bindingLife_;
  engine::Ref<engine::SceneObject> instance_;
  bool subscribed_ = false;
};

}  // namespace Vt::GameSDK::Levels
