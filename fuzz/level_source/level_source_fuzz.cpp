// Any text given to the level compiler ends in a scene file or an error naming the file and
// line, never a crash or an exception; a compiled file prints back without one either.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/log.h"
#include "scenes/authoring/level_source.h"
#include "scenes/scenes_types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (engine::Log::setEchoToStderr(false), Vt::GameSDK::registerSceneMembers(), true);
  (void)ready;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Vt::Serializer::LevelCompileResult r = Vt::Serializer::compileLevelSource(text, "f.json");
  if (!r.ok()) {
    if (r.error.rfind("f.json:", 0) != 0) __builtin_trap();
    return 0;
  }
  const Vt::Serializer::ScenePrintResult printed = Vt::Serializer::printSceneFile(r.bytes);
  if (!printed.ok()) return 0;
  // What is printed compiles again.
  if (!Vt::Serializer::compileLevelSource(printed.text, "p.json").ok()) __builtin_trap();
  return 0;
}
