// Debug delegator: logs what the touch controller feeds into the input library.
#pragma once
#include "input/delegators/a_input_delegator_remap.h"

namespace Vt::GameSDK::PlayerInput::Remap {

// Adds two independent log switches to the base, both off by default, and registers itself on
// every enable. Copies take over the switches but not the tokens.
class RemapTouchControllerTester : public AInputDelegator_Remap {
  ENGINE_TYPE(RemapTouchControllerTester, "Vt.GameSDK.PlayerInput.Remap.RemapTouchControllerTester", AInputDelegator_Remap)

 public:
  static void reflect(engine::TypeBuilder<RemapTouchControllerTester>& t);

  RemapTouchControllerTester() = default;
  RemapTouchControllerTester(const RemapTouchControllerTester& o)
      : AInputDelegator_Remap(o), logAxis(o.logAxis), logButtons(o.logButtons) {}

  bool logAxis = false;
  bool logButtons = false;

 protected:
  void onEnableEx() override;
  void onFrame() override;
  void _Register() override;
  void _UnRegister() override;

 private:
  void logButton(const char* what);
  // Filled by _Register and emptied by _UnRegister; each one belongs to a listener that captures
  // this object.
  engine::actions::ListenerToken pressed_, released_, toggle_, deleteTap_;
};

}  // namespace Vt::GameSDK::PlayerInput::Remap
