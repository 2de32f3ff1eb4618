#include "engine/input/key.h"

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_scancode.h>

namespace engine {

static_assert(static_cast<int>(Key::Space) == SDL_SCANCODE_SPACE);
static_assert(static_cast<int>(Key::Delete) == SDL_SCANCODE_DELETE);
static_assert(static_cast<int>(Key::LeftControl) == SDL_SCANCODE_LCTRL);
static_assert(static_cast<int>(Key::Up) == SDL_SCANCODE_UP);
static_assert(static_cast<int>(Key::AcBack) == SDL_SCANCODE_AC_BACK);
static_assert(kKeyCount == SDL_NUM_SCANCODES);

std::string keyName(Key key) {
  const char* n = SDL_GetScancodeName(static_cast<SDL_Scancode>(key));
  return n ? std::string(n) : std::string();
}

std::optional<Key> keyFromName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  // SDL compares case-insensitively and needs no SDL_Init for this table.
  SDL_Scancode sc = SDL_GetScancodeFromName(std::string(name).c_str());
  if (sc == SDL_SCANCODE_UNKNOWN) return std::nullopt;
  return static_cast<Key>(sc);
}

}  // namespace engine
