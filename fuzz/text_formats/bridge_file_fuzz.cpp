// Any text read as a bridge file ends in a bridge or in "file:line:column: message" errors,
// never a crash or an exception.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "levels/verification/bridge_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> errors;
  const auto file = Vt::GameSDK::Levels::BridgeFile::parse(std::string(reinterpret_cast<const char*>(data), size), "f", errors);
  if (file.has_value() != errors.empty()) __builtin_trap();
  for (const std::string& e : errors)
    if (e.rfind("f:", 0) != 0) __builtin_trap();
  return 0;
}
