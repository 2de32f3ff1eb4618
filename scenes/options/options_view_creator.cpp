/*
 * Waits for the options manager, orders its rows, then makes one object per row under the root or
 * a group header. The first control of each new object is linked to the one before it, and its
 * option entry, if it has one, is kept in a list that the pending-change query walks. The build
 * runs once per component, and the list is emptied on destruction.
 */
#include "scenes/options/options_view_creator.h"

#include <cctype>
#include <string>

#include "engine/ui/selectable.h"
#include "framework/lifecycle/initializer.h"
#include "framework/objects/scene_object_helper.h"
#include "scenes/options/a_option_entry.h"
#include "scenes/options/options_manager.h"

namespace Vt::GameSDK::Options {

namespace {
// An empty string is blank too. The cast matters because isspace is undefined for negative char
// values other than EOF.
bool blank(const std::string& s) {
  for (char c : s)
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}
}  // namespace

engine::Routine OptionsViewCreator::awakeEx() {
  // Both waits must end before the build, which does nothing while the manager is null.
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(optionsManager, {}, false, true, true)};
  BuildOptionsView();
}

bool OptionsViewCreator::SomethingToApply() const {
  for (const auto& e : createdOptions_)
    if (AOptionEntry* p = e.get(); p && p->SomethingToApply()) return true;
  return false;
}

void OptionsViewCreator::BuildOptionsView() {
  // The flag stops a second call from adding the rows again; a call without a manager leaves it
  // unset, so a later one can still build.
  if (built_ || !optionsManager) return;
  built_ = true;
  engine::Transform* root = instantiationParent.get() ? instantiationParent.get() : &transform();
  // Rows in configured order, or grouped: groups in the order of their first row.
  std::vector<const OptionEntry*> rows;
  const auto& all = optionsManager->PlatformEntries();
  if (optionGroupPrefab.get()) {
    std::vector<std::string> groups;
    for (const OptionEntry& e : all)
      if (std::find(groups.begin(), groups.end(), e.optionGroup) == groups.end()) groups.push_back(e.optionGroup);
    // Rows of groups A, B, A come out as A, A, B, so one header per group is enough.
    for (const std::string& g : groups)
      for (const OptionEntry& e : all)
        if (e.optionGroup == g) rows.push_back(&e);
  } else {
    for (const OptionEntry& e : all) rows.push_back(&e);
  }

  // Nothing created starts before everything is there; released also when a step throws.
  Essentials::UnlockOnDispose lock = Essentials::Initializer::lock();
  engine::Transform* parent = root;
  std::string group;
  engine::ui::Selectable* previous = nullptr;
  for (const OptionEntry* row : rows) {
    engine::SceneObject* prefab = row->optionPrefab.get();
    // Skipped ahead of the header step, so a group whose rows all lack a template gets no empty
    // header.
    if (!prefab) continue;
    if (engine::SceneObject* header = optionGroupPrefab.get(); header && row->optionGroup != group) {
      if (blank(row->optionGroup)) {
        parent = root;
      } else {
        group = row->optionGroup;
        engine::SceneObject& h = Essentials::SceneObjectHelper::instantiate(*header, root, std::nullopt, std::nullopt,
                                                                            std::nullopt, group);
        parent = &h.transform();
      }
    }
    engine::SceneObject& created = Essentials::SceneObjectHelper::instantiate(*prefab, parent);
    if (naviagtionList != NaviationList::None) {
      // A template without a control is left out of the chain, which goes on unbroken.
      if (auto* control = created.getComponentInChildren<engine::ui::Selectable>(true)) {
        // Vertical controls A, B, C end up as A down to B, B up to A and down to C, C up to B with
        // nothing below. A lone control keeps its template's navigation.
        if (previous) {
          const bool vertical = naviagtionList == NaviationList::Vertical;
          engine::ui::Navigation& p = previous->navigation;
          p.mode = engine::ui::NavigationMode::Links;
          if (vertical) {
            p.selectOnDown = control;
            p.selectOnLeft = nullptr;
            p.selectOnRight = nullptr;
          } else {
            p.selectOnRight = control;
            p.selectOnUp = nullptr;
            p.selectOnDown = nullptr;
          }
          engine::ui::Navigation& n = control->navigation;
          n.mode = engine::ui::NavigationMode::Links;
          n.selectOnUp = vertical ? previous : nullptr;
          n.selectOnLeft = vertical ? nullptr : previous;
          n.selectOnDown = nullptr;
          n.selectOnRight = nullptr;
        }
        previous = control;
      }
    }
    if (auto* entry = created.getComponent<AOptionEntry>()) {
      createdOptions_.push_back(entry);
      addDependency(entry);
    }
  }
  setChanged();
}

void OptionsViewCreator::onDestroyEx() { createdOptions_.clear(); }

}  // namespace Vt::GameSDK::Options
