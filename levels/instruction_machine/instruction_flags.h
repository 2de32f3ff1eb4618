// The named flags scripts set, remove and wait for; shared by all blocks (never cleared by a run).
#pragma once
#include <string>
#include <vector>

#include "framework/lifecycle/initialization_behaviour.h"

namespace Vt::GameSDK::InstructionMachine {

class InstructionFlags : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(InstructionFlags, "Vt.GameSDK.InstructionMachine.InstructionFlags", Essentials::InitializationBehaviour<>)

 public:
  InstructionFlags() = default;
  InstructionFlags(const InstructionFlags& o) : Essentials::InitializationBehaviour<>(o) {}

  void add(const std::string& flag);
  void remove(const std::string& flag);
  void clear() { flags_.clear(); }
  [[nodiscard]] bool contains(const std::string& name) const;
  [[nodiscard]] const std::vector<std::string>& flags() const { return flags_; }

 private:
  std::vector<std::string> flags_;
};

}  // namespace Vt::GameSDK::InstructionMachine
