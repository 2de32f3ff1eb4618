// The named events scripts wait for; raised at once to whoever listens.
#pragma once
#include <string>

#include "engine/async/event.h"
#include "framework/lifecycle/initialization_behaviour.h"

namespace Vt::GameSDK::InstructionMachine {

class InstructionEvents : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(InstructionEvents, "Vt.GameSDK.InstructionMachine.InstructionEvents", Essentials::InitializationBehaviour<>)

 public:
  InstructionEvents() = default;
  InstructionEvents(const InstructionEvents& o) : Essentials::InitializationBehaviour<>(o) {}

  engine::Event<const std::string&> EventFired;

  void fireEvent(const std::string& name) { EventFired(name); }
};

}  // namespace Vt::GameSDK::InstructionMachine
