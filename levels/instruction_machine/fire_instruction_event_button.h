// A UI button that fires a named instruction event; "Auto" takes the name of its object, so
// a button named like a script's event needs no setting.
#pragma once
#include <string>

#include "framework/ui/buttons/vt_button.h"
#include "levels/instruction_machine/instruction_events.h"

namespace Vt::GameSDK::InstructionMachine {

class FireInstructionEventButton : public Essentials::VtButton<InstructionEvents> {
  ENGINE_TYPE(FireInstructionEventButton, "Vt.GameSDK.InstructionMachine.FireInstructionEventButton",
              Essentials::VtButton<>)

 public:
  static void reflect(engine::TypeBuilder<FireInstructionEventButton>& t);

  std::string eventName = "Auto";

 protected:
  engine::Routine awakeEx() override;
  void onClicked() override;
};

}  // namespace Vt::GameSDK::InstructionMachine
