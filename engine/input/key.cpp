#include "engine/input/key.h"

#include <SDL2/SDL_scancode.h>

#include <array>

namespace engine {

static_assert(static_cast<int>(Key::Space) == SDL_SCANCODE_SPACE);
static_assert(static_cast<int>(Key::Delete) == SDL_SCANCODE_DELETE);
static_assert(static_cast<int>(Key::LeftControl) == SDL_SCANCODE_LCTRL);
static_assert(static_cast<int>(Key::Up) == SDL_SCANCODE_UP);
static_assert(static_cast<int>(Key::AcBack) == SDL_SCANCODE_AC_BACK);
static_assert(kKeyCount == SDL_NUM_SCANCODES);

namespace {

// SDL's own names, written at build time: reading a key name does not load SDL.
constexpr std::array<const char*, kKeyCount> kNames{
#include "engine/input/scancode_names.inc"
};

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string keyName(Key key) {
  const auto i = static_cast<std::size_t>(key);
  return i < kNames.size() ? std::string(kNames[i]) : std::string();
}

std::optional<Key> keyFromName(std::string_view name) {
  // As SDL reads a name: up to a NUL, without regard to ASCII case, the first scancode that has it.
  name = name.substr(0, name.find('\0'));
  if (name.empty()) return std::nullopt;
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    const std::string_view known = kNames[i];
    if (known.empty() || known.size() != name.size()) continue;
    bool same = true;
    for (std::size_t c = 0; same && c < known.size(); ++c) same = lowerAscii(known[c]) == lowerAscii(name[c]);
    if (same) return i == SDL_SCANCODE_UNKNOWN ? std::nullopt : std::optional<Key>(static_cast<Key>(i));
  }
  return std::nullopt;
}

}  // namespace engine
