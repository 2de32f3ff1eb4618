/*
 * Settles the event name when the button awakes and fires that event on Source at a click; without
 * a Source the click does nothing.
 */
#include "levels/instruction_machine/fire_instruction_event_button.h"

#include "engine/core/scene_object.h"

namespace Vt::GameSDK::InstructionMachine {

void FireInstructionEventButton::reflect(engine::TypeBuilder<FireInstructionEventButton>& t) {
  t.field("eventName", &FireInstructionEventButton::eventName);
}

engine::Routine FireInstructionEventButton::awakeEx() {
  // Replaced before the base start-up is awaited, so the name is already final while that runs.
  if (eventName == "Auto") eventName = sceneObject().name();
  co_yield WaitAll{Essentials::VtButton<InstructionEvents>::awakeEx()};
}

void FireInstructionEventButton::onClicked() {
  if (Source != nullptr) Source->EventFired(eventName);
}

}  // namespace Vt::GameSDK::InstructionMachine
