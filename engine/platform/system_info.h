// What the device reports about itself (log headers, upload headers, quality choices).
// Filled with headless defaults from the host; tests and front ends overwrite the fields.
#pragma once
#include <cstdint>
#include <string>

#include "engine/base/enum.h"

namespace engine {

ENGINE_ENUM(DeviceType, (Unknown, 0), (Handheld, 1), (Console, 2), (Desktop, 3))

struct SystemInfo {
  std::string deviceModel;
  std::string deviceName;
  DeviceType deviceType = DeviceType::Desktop;
  std::string operatingSystem;
  // Stable per machine; derived from the machine id, not the id itself.
  std::string deviceUniqueIdentifier;
  int processorCount = 1;
  int systemMemorySize = 0;  // MiB
  std::string graphicsDeviceName;

  // The process-wide values.
  static SystemInfo& current();
  // Values read from the host (no window, no graphics device).
  static SystemInfo headlessDefaults();
  // Restores current() to the headless defaults.
  static void reset();
};

}  // namespace engine
