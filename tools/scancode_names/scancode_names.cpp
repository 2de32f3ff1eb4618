// Writes the key names of SDL's scancodes as a C++ table (one string per scancode, "" where SDL
// has no name), so the game reads and writes key names without loading SDL at start-up.
// Usage: scancode_names OUT_FILE
#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_scancode.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: scancode_names OUT_FILE\n");
    return 2;
  }
  std::string out = "// Made by tools/scancode_names from the SDL the game was built with; do not edit.\n";
  for (int i = 0; i < SDL_NUM_SCANCODES; ++i) {
    const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(i));
    out += '"';
    for (const char* p = name ? name : ""; *p; ++p) {
      const auto c = static_cast<unsigned char>(*p);
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c < 0x20 || c >= 0x7f) {
        char octal[8];
        std::snprintf(octal, sizeof octal, "\\%03o", c);
        out += octal;
      } else {
        out += static_cast<char>(c);
      }
    }
    out += "\",\n";
  }
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "scancode_names: could not write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
