// Registry of resets for process-wide state (singletons, per-type statics, caches).
// Tests call resetAll() between cases so that one case never sees another's leftovers.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class StaticReset {
 public:
  using Fn = std::function<void()>;

  // Registers a reset; a second add with the same name replaces the first (a header-level
  // static registering itself from several translation units stays one entry).
  static void add(std::string_view name, Fn fn);
  static bool has(std::string_view name);
  static void remove(std::string_view name);
  // Runs every reset in registration order. A reset that throws is logged and the rest still run.
  static void resetAll();
  static std::vector<std::string> names();
};

// Registers a reset at static-initialisation time: `static engine::StaticResetEntry r{"Name", []{...}};`
struct StaticResetEntry {
  StaticResetEntry(std::string_view name, StaticReset::Fn fn) { StaticReset::add(name, std::move(fn)); }
};

}  // namespace engine
