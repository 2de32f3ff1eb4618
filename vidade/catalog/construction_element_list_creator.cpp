/*
 * Fills the build menu with one entry per buildable element and links the entries for navigation.
 * A service change leads to Recreate, which compares the available elements with those the menu
 * was last built from and, if they differ, destroys the old entries before making new ones.
 * UpdateNavigation then works on the buttons collected in instances_, and runs again on enable and
 * on each change of input type.
 */
#include "vidade/catalog/construction_element_list_creator.h"

#include "core/scene_helpers/scene_object_extensions.h"
#include "engine/core/scene_object.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/canvas.h"

namespace Vt::VavaveReriRIZ {

using GameSDK::PlayerInput::PointerType;
using GameSDK::PlayerInput::PointerTypeManager;

// Without a configured parent the entries go under this object's own transform, and Recreate then
// destroys the children found there.
engine::Transform& ConstructionElementListCreator::InstantiationParent() const {
  if (auto* p = _instantiationParent.get()) return *p;
  return const_cast<engine::Transform&>(transform());
}

engine::Routine ConstructionElementListCreator::awakeEx() {
  co_yield WaitAll{InitializationBehaviour::awakeEx(), getService(availability_, {}, false, true, true),
                   getService(pointerTypeManager_, {}, false, false, false)};
}

void ConstructionElementListCreator::onEnableEx() {
  InitializationBehaviour::onEnableEx();
  if (pointerTypeManager_) {
    typeToken_ = pointerTypeManager_->OnInputTypeChanged.add([this] { UpdateNavigation(); });
    // Remembers which manager holds the token, so onDisableEx unsubscribes from that one even if
    // pointerTypeManager_ points elsewhere by then.
    subscribedManager_ = pointerTypeManager_.get();
  }
  // No input type event is heard while disabled, so the links are brought up to date here.
  UpdateNavigation();
}

void ConstructionElementListCreator::onDisableEx() {
  InitializationBehaviour::onDisableEx();
  if (auto* m = subscribedManager_.get()) m->OnInputTypeChanged.remove(typeToken_);
  typeToken_ = {};
  subscribedManager_ = nullptr;
}

void ConstructionElementListCreator::onServiceChanged() {
  InitializationBehaviour::onServiceChanged();
  Recreate();
}

void ConstructionElementListCreator::Recreate() {
  if (!availability_) return;
  const auto& list = availability_->AvailabilityList();
  std::vector<const ConstructionElementConfig*> configs;
  configs.reserve(list.size());
  for (const auto& c : list) configs.push_back(c.get());
  // Compared by contents, not by count: another list of the same length must show its own entries.
  if (built_ && configs == builtFrom_) return;
  Essentials::ExtensionMethods::destroyChildrenImmediate(InstantiationParent());
  instances_.clear();
  builtFrom_.clear();
  // Tells a menu built from an empty list from one not built yet: the first run clears the parent
  // even when there is nothing to show.
  built_ = true;
  engine::SceneObject* entryTemplate = prefab.get();
  for (const auto& c : list) {
    if (!entryTemplate || !c) continue;
    engine::SceneObject& entry = engine::instantiate(*entryTemplate, engine::InstantiateOptions{.parent = &InstantiationParent()});
    entry.setName(c->displayName);
    entry.setActive(true);
    if (auto* b = entry.getComponentInChildren<ConstructionElementConfigRootBinding>(true)) b->setImmediate(c.get());
    // An entry without a button is still shown, but takes no part in navigation or in
    // instanceCount.
    if (auto* button = entry.getComponentInChildren<engine::ui::Button>(true)) instances_.emplace_back(button);
    builtFrom_.push_back(c.get());
  }
  // The canvases list their graphics until the next layout; the old entries are gone now, so
  // a pointer query in this frame must not reach them.
  engine::ui::Canvas::forceUpdateCanvases();
  UpdateNavigation();
  setChanged();
}

void ConstructionElementListCreator::UpdateNavigation() {
  const int n = static_cast<int>(instances_.size());
  if (n == 0) return;
  if (PointerTypeManager::LastPointerType() == PointerType::CONTROLLER) {
    engine::ui::Navigation vertical;
    vertical.mode = engine::ui::NavigationMode::ColumnOnly;
    for (auto& s : instances_)
      if (s) s->navigation = vertical;
    return;
  }
  if (n == 1) return;  // a single entry gets no explicit links
  // The links form a ring. With n = 3, entry 0 has (0 + 3 - 1) % 3 = 2 above it, and entry 2 has
  // (2 + 1) % 3 = 0 below it; adding n keeps the index from going negative at k = 0.
  for (int k = 0; k < n; ++k) {
    if (!instances_[k]) continue;
    engine::ui::Navigation nav;
    nav.mode = engine::ui::NavigationMode::Links;
    nav.selectOnUp = instances_[(k + n - 1) % n];
    nav.selectOnDown = instances_[(k + 1) % n];
    instances_[k]->navigation = nav;
  }
}

}  // namespace Vt::VavaveReriRIZ
