// Builds the options screen once from the option rows of the running platform: the rows'
// templates in order (under group headers when a header template is set), their controls
// linked for controller navigation; knows whether any entry waits for Apply.
#pragma once
#include <vector>

#include "engine/base/enum.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "framework/lifecycle/initialization_behaviour.h"

namespace Vt::GameSDK::Options {

class AOptionEntry;
class OptionsManager;

class OptionsViewCreator : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(OptionsViewCreator, "Vt.GameSDK.Options.OptionsViewCreator", Essentials::InitializationBehaviour<>)

 public:
  enum class NaviationList { None = 0, Vertical = 1, Horizontal = 2 };

  OptionsViewCreator() = default;
  OptionsViewCreator(const OptionsViewCreator& o)
      : Essentials::InitializationBehaviour<>(o), instantiationParent(o.instantiationParent),
        optionGroupPrefab(o.optionGroupPrefab), naviagtionList(o.naviagtionList) {}

  engine::Ref<engine::Transform> instantiationParent;
  engine::Ref<engine::SceneObject> optionGroupPrefab;
  NaviationList naviagtionList = NaviationList::Vertical;

  [[nodiscard]] bool SomethingToApply() const;
  [[nodiscard]] const std::vector<engine::Ref<AOptionEntry>>& createdOptions() const { return createdOptions_; }
  void BuildOptionsView();

  static void reflect(engine::TypeBuilder<OptionsViewCreator>& t) { (void)t; }

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override { setChanged(); }
  void onDestroyEx() override;

 private:
  std::vector<engine::Ref<AOptionEntry>> createdOptions_;
  OptionsManager* optionsManager = nullptr;
  bool built_ = false;
};

}  // namespace Vt::GameSDK::Options
