/*
 * Keeps one process-wide list of start-up functions and runs those registered for a given moment
 * in the order they were added.
 */
#include "engine/loop/init_hooks.h"

#include <vector>

#include "engine/base/log.h"
#include "engine/base/static_reset.h"

namespace engine {
namespace {
struct Hook {
  std::function<void()> fn;
  InitHooks::When when;
};
std::vector<Hook>& hooks() {
  static std::vector<Hook> h;
  return h;
}
StaticResetEntry g_reset{"engine.InitHooks", [] { hooks().clear(); }};
}  // namespace

void InitHooks::add(std::function<void()> fn, When when) { hooks().push_back({std::move(fn), when}); }

void InitHooks::run(When when) {
  // A copy is walked, so a function may add or clear hooks; additions miss this run.
  auto copy = hooks();
  for (auto& h : copy) {
    if (h.when != when) continue;
    try {
      h.fn();
    } catch (const std::exception& e) {
      Log::exception(e);
    }
  }
}

void InitHooks::clear() { hooks().clear(); }

}  // namespace engine
