/*
 * Keeps the flags as a list without duplicates, in the order they were added, and finds them by
 * exact name.
 */
#include "levels/instruction_machine/instruction_flags.h"

#include <algorithm>

namespace Vt::GameSDK::InstructionMachine {

// Adding a flag twice keeps one entry, so a single remove clears it.
void InstructionFlags::add(const std::string& flag) {
  if (!contains(flag)) flags_.push_back(flag);
}

void InstructionFlags::remove(const std::string& flag) {
  auto it = std::find(flags_.begin(), flags_.end(), flag);
  if (it != flags_.end()) flags_.erase(it);
}

bool InstructionFlags::contains(const std::string& name) const {
  return std::find(flags_.begin(), flags_.end(), name) != flags_.end();
}

}  // namespace Vt::GameSDK::InstructionMachine
