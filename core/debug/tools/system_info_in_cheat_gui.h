// Cheat-menu read-out of the device's and the process's memory figures.
#pragma once
#include <string>

#include "engine/core/host_behaviour.h"

namespace Vt::Essentials {

class SystemInfoInCheatGUI final : public engine::HostBehaviour {
  ENGINE_TYPE(SystemInfoInCheatGUI, "Vt.Essentials.SystemInfoInCheatGUI", engine::HostBehaviour)

 public:
  // Five lines: RAM, the allocator's heap, video memory, reserved and allocated bytes.
  std::string MemoryInfoText() const;

  // The figures behind the text, in bytes (split out so the text can be checked).
  struct Figures {
    long long systemMemory = 0;
    long long heapAllocated = 0;
    long long videoMemory = 0;
    long long hostReserved = 0;
    long long hostAllocated = 0;
  };
  static Figures current();
  static std::string format(const Figures& f);

  static void reflect(engine::TypeBuilder<SystemInfoInCheatGUI>& t);
};

}  // namespace Vt::Essentials
