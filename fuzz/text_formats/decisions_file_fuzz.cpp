// Any text read as a decisions file ends in decisions or "file:line: message" errors, never a
// crash or an exception; every aim that is read is finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "levels/verification/decisions_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> errors;
  const auto file =
      Vt::GameSDK::Levels::DecisionsFile::parse(std::string(reinterpret_cast<const char*>(data), size), "f", errors);
  if (file.has_value() != errors.empty()) __builtin_trap();
  if (file)
    for (const auto& d : file->decisions) {
      if (d.slot < 0 || d.slot > 4) __builtin_trap();
      if (d.aim && (!std::isfinite(d.aim->x) || !std::isfinite(d.aim->y))) __builtin_trap();
    }
  return 0;
}
