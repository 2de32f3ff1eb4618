/*
 * Tears the running game down over several frames and then loads scene 0 in its place. A flag set
 * before the detached coroutine starts turns away overlapping requests, and a scope guard in the
 * coroutine clears it again. The order matters: the roots are destroyed first, then the singleton
 * registry has to run empty, and only then does the load begin, so the fresh start does not
 * overlap systems that are still registered.
 */
#include "core/app/app_restarter.h"

#include <vector>

#include "engine/base/log.h"
#include "engine/base/scope_guard.h"
#include "engine/base/static_reset.h"
#include "engine/loop/engine.h"
#include "engine/loop/time.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_record.h"
#include "framework/routines/task_helper.h"
#include "framework/singletons/system_state.h"

namespace Vt::Essentials {

namespace {

constexpr const char* kDefaultGamesServiceRootName = "PlayGamesReceiver";

struct RestarterState {
  bool restarting = false;
  std::string keepRootName = kDefaultGamesServiceRootName;
};

RestarterState& st() {
  static RestarterState s;
  static engine::StaticResetEntry reset{"AppRestarter", [] { s = RestarterState{}; }};
  return s;
}

}  // namespace

bool AppRestarter::restarting() { return st().restarting; }

const std::string& AppRestarter::gamesServiceRootName() { return st().keepRootName; }
void AppRestarter::setGamesServiceRootName(std::string name) { st().keepRootName = std::move(name); }
void AppRestarter::resetStatics() { st() = RestarterState{}; }

void AppRestarter::restart(float delay) {
  if (st().restarting) return;
  st().restarting = true;
  engine::detach(destroySequence(delay));
}

engine::Task<void> AppRestarter::destroySequence(float delay) {
  // Clears the flag however the sequence ends, so a failed restart does not block later ones.
  engine::ScopeGuard clearRestarting([] { st().restarting = false; });
  try {
    // Even without a delay one frame passes first, so nothing is destroyed inside the caller's own
    // call to restart.
    if (delay != 0.0f)
      co_await TaskHelper::waitForRealSeconds(delay);
    else
      co_await engine::nextFrame();

    engine::Engine& eng = engine::Engine::instance();
    // Every root of every loaded scene goes, active or not: an inactive root kept across
    // scenes would otherwise be duplicated by the fresh start-up.
    const std::vector<engine::SceneRecord*> scenes = eng.scenes().loaded();
    for (engine::SceneRecord* rec : scenes) {
      const std::vector<engine::SceneObject*> roots = rec->roots();
      for (engine::SceneObject* root : roots) {
        // Only the root's name is compared, so the whole subtree below a match survives; the inner
        // loop just logs it.
        if (root->name() == st().keepRootName) {
          for (engine::SceneObject* o : engine::Hierarchy::subtree(*root))
            engine::Log::info("[AppRestarter] Leaving " + o->name() + " alive.");
          continue;
        }
        engine::destroy(*root);
      }
    }
    // The time scale is global and outlives the destroyed objects, so a game restarted while
    // slowed would otherwise come up at that speed.
    engine::Time::setTimeScale(1.0f);

    while (!SingletonSystemRegistry::singletonSystems().empty()) co_await engine::nextFrame();
    co_await engine::nextFrame();
    engine::Engine::instance().scenes().loadScene(0, engine::LoadMode::Single);
  } catch (const std::exception& e) {
    engine::Log::error("[AppRestarter] Restart failed.\n" + engine::describeException(e));
  }
}

}  // namespace Vt::Essentials
