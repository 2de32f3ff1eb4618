// Prints a level scene file as level source text (JSON); the output compiles to the same file.
// usage: scene_print <file.bytes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "scenes/authoring/level_source.h"
#include "scenes/scenes_types.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: scene_print <file.bytes>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
    return 1;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Vt::GameSDK::registerSceneMembers();
  const Vt::Serializer::ScenePrintResult r = Vt::Serializer::printSceneFile(bytes);
  if (!r.ok()) {
    std::fprintf(stderr, "%s: %s\n", argv[1], r.error.c_str());
    return 1;
  }
  std::fwrite(r.text.data(), 1, r.text.size(), stdout);
  return 0;
}
