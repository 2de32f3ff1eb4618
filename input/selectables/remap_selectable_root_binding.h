// The current controller selection of the UI. A new selection performs itself when it asks to
// and, under a controller, becomes the UI event system's selection; disabling clears it.
#pragma once
#include "engine/core/ref.h"
#include "framework/bindings/root_binding.h"
#include "input/selectables/remap_selectable.h"

namespace Vt::GameSDK::PlayerInput::Remap {

using RemapSelectableRef = engine::Ref<RemapSelectable>;

class RemapSelectableRootBinding : public Essentials::RootBinding<RemapSelectableRef> {
  ENGINE_TYPE(RemapSelectableRootBinding, "Vt.GameSDK.PlayerInput.Remap.RemapSelectableRootBinding",
              Essentials::RootBinding<RemapSelectableRef>)

 public:
  RemapSelectableRootBinding() = default;
  RemapSelectableRootBinding(const RemapSelectableRootBinding& o) : RootBinding(o) {}

  // Under a controller only: the selectable's control becomes the UI event system's selection.
  static void EventSystemSelect(RemapSelectable* selectable);

 protected:
  void onEnableEx() override;
  void onDisableEx() override;
  void dataChanges(const RemapSelectableRef& before, const RemapSelectableRef& after) override;

 private:
  void pointerTypeChanged();
  bool subscribed_ = false;
};

}  // namespace Vt::GameSDK::PlayerInput::Remap
