/*
 * Starts components by running their awakeEx routine in a CoroutineEx and turning its end into
 * Done or Error. notifyEnabled leads to startInitialization, which either queues the component
 * while the lock count is above zero or hands it to initialize; finishInitialize then enables it.
 * Everything shares one static State: the instance, the lock depth, two waiting lists and pools of
 * spare lists. When the last lock is released, unlock swaps in fresh lists, then runs the waiting
 * starts before the waiting activations.
 */
#include "framework/lifecycle/initializer.h"

#include <algorithm>
#include <memory>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/base/scope_guard.h"
#include "engine/base/static_reset.h"
#include "engine/core/scene_object.h"
#include "engine/scene/instantiate.h"
#include "framework/routines/coroutine_ex.h"

namespace Vt::Essentials {

namespace {
struct Pending {
  IInitializingBehaviour* behaviour;
  // Null when the behaviour is not an engine::Object; unlock then has no way to see a destruction
  // and relies on forget having removed the entry.
  std::shared_ptr<const engine::Liveness> life;
};
using StartList = std::vector<Pending>;
using ActivationList = std::vector<engine::Ref<engine::SceneObject>>;

struct State {
  bool hasInstance = false;
  engine::Ref<Initializer> instance;
  int lockCount = 0;
  std::vector<ActivationList*> activateAfterUnlockBuffer;
  ActivationList* activateAfterUnlock = nullptr;
  std::vector<StartList*> initializeAfterUnlockBuffer;
  StartList* initializeAfterUnlock = nullptr;

  State() {
    activateAfterUnlockBuffer.reserve(128);
    initializeAfterUnlockBuffer.reserve(128);
    activateAfterUnlock = newActivationList();
    initializeAfterUnlock = newStartList();
  }
  ~State() { clear(); }
  static ActivationList* newActivationList() {
    auto* l = new ActivationList();
    l->reserve(10);
    return l;
  }
  static StartList* newStartList() {
    auto* l = new StartList();
    l->reserve(10);
    return l;
  }
  void clear() {
    for (auto* l : activateAfterUnlockBuffer) delete l;
    for (auto* l : initializeAfterUnlockBuffer) delete l;
    activateAfterUnlockBuffer.clear();
    initializeAfterUnlockBuffer.clear();
    delete activateAfterUnlock;
    delete initializeAfterUnlock;
    activateAfterUnlock = nullptr;
    initializeAfterUnlock = nullptr;
  }
  // Waiting starts and activations are dropped without being run. The lists are recreated because
  // the other methods dereference them without a null check.
  void reset() {
    clear();
    hasInstance = false;
    instance = nullptr;
    lockCount = 0;
    activateAfterUnlock = newActivationList();
    initializeAfterUnlock = newStartList();
  }
};
State& st() {
  // Built on first use, so the reset entry below does not depend on the order of static
  // construction.
  static State s;
  return s;
}
const engine::StaticResetEntry resetInitializer{"Vt.Essentials.Initializer", [] { st().reset(); }};
}  // namespace

UnlockOnDispose& UnlockOnDispose::operator=(UnlockOnDispose&& o) noexcept {
  if (this != &o) {
    // The lock already held here is released before the other one is taken over. With both objects
    // holding one, the count goes from 2 to 1 and the remaining lock belongs to this object.
    if (!isDisposed_) {
      try {
        dispose();
      } catch (const std::exception& e) {
        engine::Log::exception(e);
      }
    }
    isDisposed_ = o.isDisposed_;
    o.isDisposed_ = true;
  }
  return *this;
}

UnlockOnDispose::~UnlockOnDispose() {
  try {
    dispose();
  } catch (const std::exception& e) {
    engine::Log::exception(e);
  }
}

void UnlockOnDispose::dispose() {
  if (isDisposed_) return;
  // Set before unlock, which can throw: the destructor then does not release a second time.
  isDisposed_ = true;
  Initializer::unlock();
}

Initializer* Initializer::instance() { return st().instance.get(); }
bool Initializer::hasInstance() { return st().hasInstance && st().instance; }
bool Initializer::isInitializing() { return st().lockCount > 0; }
int Initializer::lockCount() { return st().lockCount; }
std::size_t Initializer::pendingStartCount() { return st().initializeAfterUnlock->size(); }
std::size_t Initializer::pendingActivationCount() { return st().activateAfterUnlock->size(); }
void Initializer::resetStatics() { st().reset(); }

void Initializer::ensureInstance() {
  State& s = st();
  if (s.hasInstance && s.instance) return;
  auto& obj = engine::SceneObject::create(std::string("\u00B0") + "Initializer");
  s.hasInstance = true;
  s.instance = engine::Ref<Initializer>(&obj.addComponent<Initializer>());
  engine::keepAcrossScenes(obj);
}

void Initializer::onDestroy() {
  State& s = st();
  // Destroying some other Initializer must not unregister the current one.
  if (s.instance.getUnchecked() == this) {
    s.instance = nullptr;
    s.hasInstance = false;
  }
}

// What an enable means depends on the start-up state. A new component starts, and a finished one
// runs its enable step unless that already happened. While start-up runs or after it failed, the
// enabled flag is taken back, so the component stays off.
void Initializer::notifyEnabled(IInitializingBehaviour& b) {
  ensureInstance();
  switch (b.state()) {
    case YieldState::None:
      startInitialization(&b, false);
      break;
    case YieldState::Done:
      if (!b.isEnabledInHierarchy()) b.frameworkOnEnableEx();
      break;
    case YieldState::Yielding:
    case YieldState::Error:
      b.setIsEnabled(false);
      break;
  }
}

void Initializer::notifyDisabled(IInitializingBehaviour& b) {
  if (b.isEnabledInHierarchy()) b.frameworkOnDisableEx();
}

void Initializer::forget(IInitializingBehaviour& b) {
  State& s = st();
  if (!s.initializeAfterUnlock) return;
  auto& l = *s.initializeAfterUnlock;
  l.erase(std::remove_if(l.begin(), l.end(), [&](const Pending& p) { return p.behaviour == &b; }), l.end());
}

void Initializer::startInitialization(IInitializingBehaviour* b, bool forceStartWhenLock) {
  if (!b) return;
  State& s = st();
  // A second call for a component still in the waiting list takes it out and starts it at once,
  // even under the lock and without forceStartWhenLock. If it is Yielding but not listed, its
  // routine is running or unlock is about to reach it, so nothing happens. Done and Error are
  // final here.
  if (b->state() != YieldState::None) {
    if (b->state() != YieldState::Yielding) return;
    auto& l = *s.initializeAfterUnlock;
    for (auto it = l.begin(); it != l.end(); ++it) {
      if (it->behaviour == b) {
        l.erase(it);
        initialize(*b);
        return;
      }
    }
    return;
  }
  // Yielding is set first, so an enable notification arriving from now on cannot start the routine
  // twice.
  b->setState(YieldState::Yielding, true);
  b->setIsEnabled(false);
  if (s.lockCount > 0 && !forceStartWhenLock) {
    std::shared_ptr<const engine::Liveness> life;
    if (auto* o = dynamic_cast<engine::Object*>(b)) life = o->liveness();
    s.initializeAfterUnlock->push_back(Pending{b, std::move(life)});
    return;
  }
  initialize(*b);
}

void Initializer::initialize(IInitializingBehaviour& b) {
  ensureInstance();
  engine::Routine routine = b.frameworkAwakeEx();
  auto co = CoroutineEx::start(&b.hostBehaviour(), std::move(routine), st().instance.get());
  // Stored before the finish check, because finishInitialize clears it again; the other order
  // would leave a finished runner attached.
  b.setCoroutineAwakeEx(co);
  const YieldCallback finish = YieldCallback::function(nullptr, &Initializer::finishInitialize);
  // A routine that ends inside start() has already changed state, so a subscription made now would
  // miss it; the finish step is called directly instead.
  if (isFinishedRunner(co.get()))
    finishInitialize(nullptr, co.get());
  else
    co->subscribeStateChanged(finish);  // a runner announces its end once
}

bool Initializer::isFinishedRunner(const IYield* y) { return !y || isFinishedState(y->state()); }

// The component is recovered from the runner, not from the first argument, which is unused. A null
// runner or one without an initializing behaviour changes nothing.
void Initializer::finishInitialize(void*, IYield* runner) {
  auto* co = dynamic_cast<CoroutineEx*>(runner);
  if (!co) return;
  auto* b = dynamic_cast<IInitializingBehaviour*>(co->behaviour());
  if (!b) return;
  b->setCoroutineAwakeEx(nullptr);
  // Any end other than Done counts as failure; the component keeps the disabled flag set by
  // startInitialization.
  if (co->state() != YieldState::Done) {
    b->setState(YieldState::Error, true);
    return;
  }
  // The order matters: Done comes first so that an enable notification takes the Done branch and
  // is not undone, and the state is announced last so that subscribers find the component already
  // enabled.
  b->setState(YieldState::Done, false);
  b->setIsEnabled(true);
  b->sendStateYield();
}

UnlockOnDispose Initializer::lock() {
  ++st().lockCount;
  return UnlockOnDispose(UnlockOnDispose::Fresh{});
}

void Initializer::unlock() {
  State& s = st();
  // Locks nest: with a count of 2 the first release only lowers it to 1, and the second runs the
  // waiting work. A release at 0 gives -1, which is put back to 0 before the throw.
  --s.lockCount;
  if (s.lockCount < 0) {
    s.lockCount = 0;
    throw engine::InvalidOperationError(kUnlockError);
  }
  if (s.lockCount > 0) return;

  // The full lists are detached before anything runs. A start may take the lock again and queue
  // more work; that goes into the new lists and cannot disturb the loops below.
  StartList* starts = s.initializeAfterUnlock;
  ActivationList* activations = s.activateAfterUnlock;
  if (!s.initializeAfterUnlockBuffer.empty()) {
    s.initializeAfterUnlock = s.initializeAfterUnlockBuffer.back();
    s.initializeAfterUnlockBuffer.pop_back();
  } else {
    s.initializeAfterUnlock = State::newStartList();
  }
  if (!s.activateAfterUnlockBuffer.empty()) {
    s.activateAfterUnlock = s.activateAfterUnlockBuffer.back();
    s.activateAfterUnlockBuffer.pop_back();
  } else {
    s.activateAfterUnlock = State::newActivationList();
  }
  // Returns both lists to the pools even when a start throws. They are emptied first, since a
  // pooled list is later used as a fresh one.
  engine::ScopeGuard give([starts, activations] {
    starts->clear();
    st().initializeAfterUnlockBuffer.push_back(starts);
    activations->clear();
    st().activateAfterUnlockBuffer.push_back(activations);
  });

  for (std::size_t i = 0; i < starts->size(); ++i) {
    const Pending p = (*starts)[i];
    // A component destroyed while it waited is skipped; the others still start.
    if (p.life && !p.life->alive) continue;
    // Skips an entry whose state has moved on or that already has a runner, so no component gets
    // two start-up routines.
    if (p.behaviour->state() != YieldState::Yielding || p.behaviour->coroutineAwakeEx()) continue;
    initialize(*p.behaviour);
  }
  for (std::size_t i = 0; i < activations->size(); ++i) {
    if (engine::SceneObject* o = (*activations)[i].get()) o->setActive(true);
  }
}

void Initializer::activateOnUnlock(engine::SceneObject& object) {
  State& s = st();
  // While locked, the object's current state is not looked at; it is set active at the release
  // even if it was switched off in between.
  if (s.lockCount > 0) {
    s.activateAfterUnlock->push_back(engine::Ref<engine::SceneObject>(&object));
    return;
  }
  if (!object.activeSelf()) object.setActive(true);
}

}  // namespace Vt::Essentials
