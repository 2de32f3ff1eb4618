// Any text read as an input script ends in timed events or an InputScriptError naming the
// file and line, never a crash or another exception.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/log.h"
#include "engine/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::Log::setEchoToStderr(false), true);
  (void)quiet;
  try {
    (void)engine::parseInputScript(std::string_view(reinterpret_cast<const char*>(data), size), "f");
  } catch (const engine::InputScriptError&) {
  }
  return 0;
}
