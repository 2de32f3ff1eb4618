// What a controller navigator offers the selectables that register with it: the current
// selection, and registration while a selectable's screen holds the input focus.
#pragma once

namespace Vt::GameSDK::PlayerInput::Remap {

class RemapSelectable;

class IRemapSelectablesNavigator {
 public:
  virtual ~IRemapSelectablesNavigator() = default;
  // May be none.
  [[nodiscard]] virtual RemapSelectable* SelectedSelectable() const = 0;
  virtual void Register(RemapSelectable& selectable) = 0;
  virtual void Unregister(RemapSelectable& selectable) = 0;
};

}  // namespace Vt::GameSDK::PlayerInput::Remap
