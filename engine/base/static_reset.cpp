/*
 * Keeps named reset functions in one list guarded by a mutex and runs them on request, in the
 * order their names were first added. Registration can come from static initialisers, while
 * resetAll() works on a copy so that the functions run with the mutex free.
 */
#include "engine/base/static_reset.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"

namespace engine {
namespace {

struct Entry {
  std::string name;
  StaticReset::Fn fn;
};

// Function-local statics: registration may happen during static initialisation of other units.
std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}
std::vector<Entry>& registry() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

void StaticReset::add(std::string_view name, Fn fn) {
  std::lock_guard lock(registryMutex());
  auto& entries = registry();
  auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
  if (it != entries.end()) {
    // Replaced in place, so the entry keeps its original turn in the reset order.
    it->fn = std::move(fn);
  } else {
    entries.push_back({std::string(name), std::move(fn)});
  }
}

bool StaticReset::has(std::string_view name) {
  std::lock_guard lock(registryMutex());
  const auto& entries = registry();
  return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
}

void StaticReset::remove(std::string_view name) {
  std::lock_guard lock(registryMutex());
  auto& entries = registry();
  std::erase_if(entries, [&](const Entry& e) { return e.name == name; });
}

void StaticReset::resetAll() {
  // Copy first: a reset may register or remove entries (a singleton re-creating itself).
  std::vector<Entry> snapshot;
  {
    // The lock ends with this block: the mutex is not recursive, so a reset calling add() or
    // remove() under it would deadlock. An entry removed by an earlier reset still runs this time,
    // and one added waits for the next resetAll().
    std::lock_guard lock(registryMutex());
    snapshot = registry();
  }
  for (auto& e : snapshot) {
    // Calling an empty std::function would throw and be logged as a failed reset.
    if (!e.fn) continue;
    try {
      e.fn();
    } catch (const std::exception& ex) {
      Log::error("[StaticReset] Reset of " + e.name + " failed: " + describeException(ex));
    } catch (...) {
      Log::error("[StaticReset] Reset of " + e.name + " failed with an unknown exception");
    }
  }
}

std::vector<std::string> StaticReset::names() {
  std::lock_guard lock(registryMutex());
  std::vector<std::string> out;
  for (const auto& e : registry()) out.push_back(e.name);
  return out;
}

}  // namespace engine
