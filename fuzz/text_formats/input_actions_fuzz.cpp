// Any text read as the input-action configuration ends in a configuration or an
// ActionConfigError naming the file and line, never a crash, another exception or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/actions/action_config.h"
#include "engine/base/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::Log::setEchoToStderr(false), true);
  (void)quiet;
  try {
    (void)engine::actions::ActionConfig::parse(std::string_view(reinterpret_cast<const char*>(data), size), "f.json");
  } catch (const engine::actions::ActionConfigError& e) {
    if (e.line() < 1) __builtin_trap();
  }
  return 0;
}
