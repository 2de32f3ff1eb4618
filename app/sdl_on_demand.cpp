// The loader behind the game's jumps to SDL2 and SDL2_ttf (cmake/SdlOnDemand.cmake): the first
// call of any SDL function loads both libraries and points every jump at its real function.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#ifndef GAME_SDL2_SONAME
#define GAME_SDL2_SONAME "libSDL2-2.0.so.0"
#endif
#ifndef GAME_SDL2_TTF_SONAME
#define GAME_SDL2_TTF_SONAME "libSDL2_ttf-2.0.so.0"
#endif

extern "C" {
extern void* game_sdl_slots[];
extern const char* const game_sdl_names[];
extern const int game_sdl_count;

[[gnu::visibility("hidden")]] void game_sdl_load();
}

namespace {

[[noreturn]] void fail(const char* what) {
  // The installed game depends on both libraries; without them it cannot open a window at all.
  std::fprintf(stderr, "game: %s (%s)\n", what, dlerror());
  std::fflush(stderr);
  std::_Exit(1);
}

void loadAll() {
  void* sdl = dlopen(GAME_SDL2_SONAME, RTLD_NOW | RTLD_GLOBAL);
  if (!sdl) fail("SDL2 could not be loaded");
  void* ttf = dlopen(GAME_SDL2_TTF_SONAME, RTLD_NOW | RTLD_GLOBAL);
  if (!ttf) fail("SDL2_ttf could not be loaded");
  for (int i = 0; i < game_sdl_count; ++i) {
    const char* name = game_sdl_names[i];
    void* fn = dlsym(std::strncmp(name, "TTF_", 4) == 0 ? ttf : sdl, name);
    if (!fn) fail(name);
    __atomic_store_n(&game_sdl_slots[i], fn, __ATOMIC_RELEASE);
  }
}

}  // namespace

void game_sdl_load() {
  static std::once_flag once;
  std::call_once(once, loadAll);
}
