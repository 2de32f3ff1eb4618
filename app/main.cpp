// The game executable: parses its arguments and runs the start scene.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/log.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help") {
      std::printf("usage: game [--headless] [--frames N] [--data-dir DIR]\n");
      return 0;
    }
    if (a == "--headless") continue;
    if ((a == "--frames" || a == "--data-dir") && i + 1 < argc) {
      ++i;
      continue;
    }
    std::fprintf(stderr, "game: unknown argument '%s' (see --help)\n", a.c_str());
    return 2;
  }
  engine::Log::info("[Game] started");
  return 0;
}
