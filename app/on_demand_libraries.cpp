// The loader behind the game's jumps to the libraries it loads at their first use
// (cmake/OnDemandLibraries.cmake): the first call of a library's function loads that library
// and points every jump into it at its real function.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

extern "C" {
extern void* game_on_demand_slots[];
extern const char* const game_on_demand_names[];
extern const unsigned char game_on_demand_library_of[];
extern const char* const game_on_demand_libraries[];
extern const int game_on_demand_count;
extern const int game_on_demand_library_count;

[[gnu::visibility("hidden")]] void game_on_demand_load(long index);
}

namespace {

[[noreturn]] void fail(const char* what, const char* name) {
  // The installed game depends on these libraries; without one it cannot go on.
  const char* why = dlerror();
  std::fprintf(stderr, "game: %s %s could not be loaded (%s)\n", what, name, why ? why : "unknown");
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

void game_on_demand_load(long index) {
  static std::mutex mutex;
  static bool loaded[256] = {};
  const std::lock_guard lock(mutex);
  if (index < 0 || index >= game_on_demand_count) std::abort();
  const int library = game_on_demand_library_of[index];
  if (library >= game_on_demand_library_count || loaded[library]) return;
  void* handle = dlopen(game_on_demand_libraries[library], RTLD_NOW | RTLD_GLOBAL);
  if (!handle) fail("the library", game_on_demand_libraries[library]);
  for (int i = 0; i < game_on_demand_count; ++i) {
    if (game_on_demand_library_of[i] != library) continue;
    void* fn = dlsym(handle, game_on_demand_names[i]);
    if (!fn) fail("the function", game_on_demand_names[i]);
    __atomic_store_n(&game_on_demand_slots[i], fn, __ATOMIC_RELEASE);
  }
  loaded[library] = true;
}
