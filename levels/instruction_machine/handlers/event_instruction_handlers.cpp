/*
 * Collects fired event names and lets waiting routines poll them. Start-up subscribes
 * onEventFired, which appends to firedEvents_; a waiting routine checks that record, clears it and
 * yields until a wanted name turns up.
 */
#include "levels/instruction_machine/handlers/event_instruction_handlers.h"

#include <algorithm>

#include "engine/base/exceptions.h"

namespace Vt::GameSDK::InstructionMachine {

engine::Routine AEventCoroutineInstructionHandler::awakeEx() {
  co_yield WaitAll{CoroutineInstructionHandler::awakeEx(), getService(instructionEvents, {}, false, true, false)};
  // Subscribes only after the wait, when the lookup has had its chance to fill instructionEvents.
  if (instructionEvents) instructionEvents->EventFired.add(this, &AEventCoroutineInstructionHandler::onEventFired);
}

void AEventCoroutineInstructionHandler::onDestroyEx() {
  CoroutineInstructionHandler::onDestroyEx();
  if (instructionEvents) instructionEvents->EventFired.remove(this, &AEventCoroutineInstructionHandler::onEventFired);
  instructionEvents = nullptr;
}

bool AEventCoroutineInstructionHandler::wasFired(const std::string& name) const {
  return std::find(firedEvents_.begin(), firedEvents_.end(), name) != firedEvents_.end();
}

void AEventCoroutineInstructionHandler::requireEvents() const {
  if (!instructionEvents) throw engine::NullReferenceError("No InstructionEvents for " + hierarchyPath());
}

engine::Routine WaitEventCoroutineInstructionHandler::execute(Machine* machine, Instruction instruction) {
  requireEvents();
  firedEvents_.clear();
  // The record was just cleared, so the first check fails and the routine yields at least once.
  while (!wasFired(instruction.parameters)) {
    firedEvents_.clear();
    co_yield nullptr;
  }
  advance(*machine);
}

engine::Routine WaitSwitchEventCoroutineInstructionHandler::execute(Machine* machine, Instruction instruction) {
  requireEvents();
  firedEvents_.clear();
  routings.clear();
  parseRoutings(instruction.parameters, routings);
  while (true) {
    // Listed order decides when several events arrived between two checks: the first routing that
    // matches wins.
    for (size_t i = 0; i < routings.size(); ++i) {
      if (!wasFired(routings[i].name)) continue;
      if (!routings[i].label.empty())
        jump(*machine, routings[i].label);
      else
        advance(*machine, static_cast<std::uint32_t>(i + 1));
      co_return;
    }
    firedEvents_.clear();
    co_yield nullptr;
  }
}

}  // namespace Vt::GameSDK::InstructionMachine
