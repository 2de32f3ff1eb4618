/*
 * Drives a component from its start-up to its destruction. While the start-up is Yielding,
 * services found through the lookups are recorded as dependencies, and enabling then runs one full
 * refresh before subscribing to them. A later change collects its source in a dirty set and queues
 * one deferred refresh, ordered by hierarchy and dependency depth, in which old values are
 * released before new ones are read. Waiter lists, dirty sets and disable call-backs come from
 * shared pools and must go back there once their owner no longer needs them. The raw dependency
 * pointers are paired with liveness tokens, which are tested before the pointers are used.
 */
#include "framework/lifecycle/initialization_behaviour.h"

#include <cstdlib>

#include "engine/base/log.h"
#include "engine/base/scope_guard.h"
#include "engine/base/static_reset.h"
#include "engine/base/type_name.h"
#include "engine/core/scene_object.h"
#include "engine/loop/time.h"
#include "framework/lifecycle/initializer.h"
#include "framework/lifecycle/sync_initialization_behaviour.h"
#include "framework/lookup/injection.h"
#include "framework/queue/dependency_synchronizer.h"
#include "framework/routines/yield_extensions.h"
#include "utils/string_helper.h"

namespace Vt::Essentials {

using Dependency::DependencySynchronizer;

namespace {
using DirtySet = std::vector<IDependencyObject*>;

// Pools shared by all components: refreshes and start-ups reuse them instead of allocating.
struct Pools {
  // Holds only idle lists; one taken by a component has left the pool, so clear() never deletes a
  // list still in use.
  std::vector<DirtySet*> dirtySets;
  std::vector<YieldCallbackList*> waiterLists;
  std::vector<std::vector<CoroutineDisabled>*> onDisabledLists;
  Pools() {
    dirtySets.reserve(512);
    waiterLists.reserve(64);
    onDisabledLists.reserve(64);
  }
  ~Pools() { clear(); }
  void clear() {
    for (auto* s : dirtySets) delete s;
    for (auto* l : waiterLists) delete l;
    for (auto* l : onDisabledLists) delete l;
    dirtySets.clear();
    waiterLists.clear();
    onDisabledLists.clear();
  }
};
Pools& pools() {
  // Built on first use, so static initialisers in other translation units can reach it whatever
  // their order.
  static Pools p;
  return p;
}
const engine::StaticResetEntry resetPools{"Vt.Essentials.InitializationBehaviour", [] { pools().clear(); }};

// The caller owns the set until giveDirtySet takes it back; dropping the pointer would leak it.
DirtySet* takeDirtySet() {
  auto& p = pools().dirtySets;
  if (p.empty()) {
    auto* s = new DirtySet();
    s->reserve(8);
    return s;
  }
  auto* s = p.back();
  p.pop_back();
  return s;
}
void giveDirtySet(DirtySet* s) {
  // Emptied on return, so a taken set needs no cleaning; clear() keeps the capacity, which is what
  // makes reuse free of allocation.
  s->clear();
  pools().dirtySets.push_back(s);
}
YieldCallbackList* takeWaiterList() {
  auto& p = pools().waiterLists;
  if (p.empty()) return new YieldCallbackList();
  auto* l = p.back();
  p.pop_back();
  return l;
}
void giveWaiterList(YieldCallbackList* l) {
  l->clear();
  pools().waiterLists.push_back(l);
}
std::vector<CoroutineDisabled>* takeOnDisabledList() {
  auto& p = pools().onDisabledLists;
  if (p.empty()) {
    auto* l = new std::vector<CoroutineDisabled>();
    l->reserve(16);
    return l;
  }
  auto* l = p.back();
  p.pop_back();
  return l;
}
void giveOnDisabledList(std::vector<CoroutineDisabled>* l) {
  l->clear();
  pools().onDisabledLists.push_back(l);
}

// A null set counts as empty, so callers can ask before the first change has arrived. The search
// is linear and compares addresses.
bool contains(const DirtySet* s, const IDependencyObject* d) {
  if (!s) return false;
  for (auto* x : *s)
    if (x == d) return true;
  return false;
}

// Takes the pointer by value, so the coroutine frame keeps the enumerable alive until the step is
// consumed.
engine::Routine yieldOne(std::shared_ptr<engine::IEnumerable> e) { co_yield e; }

engine::Routine delayedSetChanged(InitializationBehaviour<>* self, float absoluteTime) {
  // The remaining time is computed again after each wait, because a wait may end early. With a
  // target of 12 and a time of 10 it waits 2 seconds; if it resumes at 11.9 it waits for the last
  // 0.1.
  for (;;) {
    const float now = engine::Time::time();
    if (now >= absoluteTime) break;
    co_yield engine::waitSeconds(absoluteTime - now);
  }
  // One more frame passes even when the time was already reached at the start, so subscribers are
  // never told within the first step.
  co_yield nullptr;
  self->setChanged();
}

// Error ends the wait as well as Done, and an empty reference ends it at once.
engine::Routine waitSyncOf(engine::Ref<SyncInitializationBehaviour> b) {
  while (b && b->syncState() != SyncState::Done && b->syncState() != SyncState::Error) co_yield nullptr;
}

// The liveness token is tested before the raw pointer is read. Only Done ends the wait; a
// behaviour in Error does not. A null token means the object's life cannot be tracked, and the
// pointer is then used directly.
engine::Routine waitInitialized(IInitializingBehaviour* b, std::shared_ptr<const engine::Liveness> life) {
  while (!((!life || life->alive) && IInitializingBehaviourExtensions::isInitialized(b))) co_yield nullptr;
}
}  // namespace

namespace detail {
std::string demangledTypeName(const std::type_info& info) {
  // C++ scopes read as the dotted names the log lines use.
  return engine::dottedTypeName(engine::demangledTypeName(info));
}
}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Construction and pools

InitializationBehaviour<>::InitializationBehaviour()
    : delegateDependencyChanged_(DependencyChanged::member<&InitializationBehaviour<>::dependencyChanged>(this)),
      delegateDeferredDependencyChanged_(
          Dependency::DependencyAction::member<&InitializationBehaviour<>::deferredDependencyChanged>(this)),
      delegateReturnPreviousIfChanged_(
          BindingSelector::CheckDataToReturn::member<&InitializationBehaviour<>::returnPreviousIfDirty>(this)) {}

// The delegates are bound to the new object; copied from the other one, they would send this
// component's notifications to the original.
InitializationBehaviour<>::InitializationBehaviour(const InitializationBehaviour& other)
    : engine::HostBehaviour(other),
      injectName_(other.injectName_),
      delegateDependencyChanged_(DependencyChanged::member<&InitializationBehaviour<>::dependencyChanged>(this)),
      delegateDeferredDependencyChanged_(
          Dependency::DependencyAction::member<&InitializationBehaviour<>::deferredDependencyChanged>(this)),
      delegateReturnPreviousIfChanged_(
          BindingSelector::CheckDataToReturn::member<&InitializationBehaviour<>::returnPreviousIfDirty>(this)) {}

InitializationBehaviour<>::~InitializationBehaviour() {
  Initializer::forget(*this);
  // The queued action points at this object, so it has to leave the synchronizer before the memory
  // goes.
  if (deferredDependencyHandle_) {
    DependencySynchronizer::remove(deferredDependencyHandle_);
    deferredDependencyHandle_ = nullptr;
  }
  if (dirtyDependencies_) giveDirtySet(dirtyDependencies_);
  if (currentDirtyDependenciesCheck_) giveDirtySet(currentDirtyDependenciesCheck_);
  if (callbackStateChanged_) giveWaiterList(callbackStateChanged_);
  if (coroutineOnDisabled_) giveOnDisabledList(coroutineOnDisabled_);
}

void InitializationBehaviour<>::resetStatics() { pools().clear(); }
std::size_t InitializationBehaviour<>::dirtySetPoolSize() { return pools().dirtySets.size(); }
std::size_t InitializationBehaviour<>::waiterListPoolSize() { return pools().waiterLists.size(); }

void InitializationBehaviour<>::resetInjectName() {
  std::string n = type().shortName;
  static constexpr std::string_view suffix = "_Binding";
  // "Health_Binding" becomes "Health". The comparison is case-sensitive and removes one suffix at
  // most.
  if (n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
    n.resize(n.size() - suffix.size());
  injectName_ = std::move(n);
}

// ---------------------------------------------------------------------------------------------
// Engine handlers

void InitializationBehaviour<>::onCreate() {
  // Undone in onDestroy, which asks isSingleton() again; the answer must therefore stay the same
  // for the component's whole life.
  if (isSingleton()) Injection::addSingleton(*this);
}

void InitializationBehaviour<>::onEnable() {
  if (hierarchyDepth_ < 0) {
    std::int32_t depth = 0;
    // Counts the object itself, so a root has depth 1 and an object with two ancestors has depth
    // 3. The result is kept until onDestroy sets it back to -1; enabling again does not recount.
    for (const engine::Transform* t = &transform(); t; t = t->parent()) ++depth;
    hierarchyDepth_ = depth;
  }
  Initializer::notifyEnabled(*this);
}

void InitializationBehaviour<>::onDisable() {
  if (coroutineOnDisabled_ && !coroutineOnDisabled_->empty()) {
    // The list is detached before the walk, so a call-back that subscribes or unsubscribes works
    // on the member and not on the list being walked. The guard returns the list to the pool even
    // if a call-back throws.
    auto* list = coroutineOnDisabled_;
    coroutineOnDisabled_ = nullptr;
    engine::ScopeGuard give([list] { giveOnDisabledList(list); });
    for (std::size_t i = 0; i < list->size(); ++i) (*list)[i](this);
  }
  Initializer::notifyDisabled(*this);
}

void InitializationBehaviour<>::onDestroy() {
  // A failure in the hooks is held back so that the clean-up below still runs, and is rethrown as
  // the last step.
  std::exception_ptr failure;
  try {
    if (coroutineAwakeEx_) {
      // A stopped start-up counts as Done: the finish runs inside the stop.
      auto co = coroutineAwakeEx_;
      // The local copy keeps the runner alive through stop(), even if the finish that runs inside
      // it clears the member.
      co->stop();
      coroutineAwakeEx_.reset();
    }
    if (isEnabledInHierarchy()) Initializer::notifyDisabled(*this);
    // onDestroyEx is skipped for a component whose state never left None, so it can rely on a
    // start-up having begun. This test comes after the stop, which may itself change the state.
    if (yieldState_ != YieldState::None) {
      onDestroyEx();
      if (callbackStateChanged_) {
        giveWaiterList(callbackStateChanged_);
        callbackStateChanged_ = nullptr;
      }
      yieldState_ = YieldState::None;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // From here on the steps run after a failure too. Both dependency vectors are cleared together
  // because they share their indices.
  Initializer::forget(*this);
  dependencies_.clear();
  dependencyLives_.clear();
  states_ = 0;
  hierarchyDepth_ = -1;
  if (isSingleton()) Injection::removeSingleton(*this);
  if (failure) std::rethrow_exception(failure);
}

// ---------------------------------------------------------------------------------------------
// Start-up state and waiters

void InitializationBehaviour<>::setState(YieldState state, bool sendYield) {
  // Setting the current state again does nothing, so waiters are not told twice and the flag stays
  // as it was.
  if (state == yieldState_) return;
  yieldState_ = state;
  // Records whether this state has been announced. With sendYield false the waiters hear nothing
  // until sendStateYield is called.
  setFlag(InitializationBehaviourState::SentStateChanged, sendYield);
  if (sendYield) sendStateChanged();
}

void InitializationBehaviour<>::sendStateYield() {
  setFlag(InitializationBehaviourState::SentStateChanged, true);
  sendStateChanged();
}

void InitializationBehaviour<>::sendStateChanged() {
  if (!callbackStateChanged_ || callbackStateChanged_->empty()) return;
  YieldKeepAlive::Scope scope;
  // Waiters are called from a copy because a waiter may unsubscribe inside its call, and removing
  // the last one hands the member list back to the pool. A waiter removed by an earlier one in the
  // same pass is still called.
  YieldCallbackList* copy = takeWaiterList();
  copy->items().assign(callbackStateChanged_->items().begin(), callbackStateChanged_->items().end());
  engine::ScopeGuard give([copy] { giveWaiterList(copy); });
  for (const auto& w : copy->items()) {
    // An exception from one waiter is logged and the walk goes on, so the others still learn of
    // the change.
    try {
      w(this);
    } catch (...) {
      engine::Log::exception(std::current_exception(), this);
    }
  }
}

void InitializationBehaviour<>::subscribeStateChanged(YieldCallback callback) {
  if (!callbackStateChanged_) callbackStateChanged_ = takeWaiterList();
  callbackStateChanged_->add(callback);
}

void InitializationBehaviour<>::unsubscribeStateChanged(YieldCallback callback) {
  if (!callbackStateChanged_) return;
  callbackStateChanged_->remove(callback);
  // With the last waiter gone the list returns to the pool, so a component nobody waits for holds
  // none.
  if (callbackStateChanged_->empty()) {
    giveWaiterList(callbackStateChanged_);
    callbackStateChanged_ = nullptr;
  }
}

void InitializationBehaviour<>::subscribeOnDisabled(CoroutineDisabled callback) {
  if (!coroutineOnDisabled_) coroutineOnDisabled_ = takeOnDisabledList();
  coroutineOnDisabled_->push_back(callback);
}

void InitializationBehaviour<>::unsubscribeOnDisabled(CoroutineDisabled callback) {
  if (!coroutineOnDisabled_) return;
  for (auto it = coroutineOnDisabled_->begin(); it != coroutineOnDisabled_->end(); ++it) {
    // Removes the first match only and keeps the order of the rest. Subscribing does not test for
    // duplicates, so a call-back added twice must be removed twice.
    if (*it == callback) {
      coroutineOnDisabled_->erase(it);
      break;
    }
  }
  if (coroutineOnDisabled_->empty()) {
    giveOnDisabledList(coroutineOnDisabled_);
    coroutineOnDisabled_ = nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// Routines

CoroutineEx::Ptr InitializationBehaviour<>::startCoroutine(engine::Routine routine) {
  // The host is picked once, at the call: the Initializer instance while Yielding, since the
  // component stays disabled then, and null in every other state. The other overloads choose the
  // same way.
  engine::HostBehaviour* host = yieldState_ == YieldState::Yielding ? Initializer::instance() : nullptr;
  return CoroutineEx::start(this, std::move(routine), host);
}

CoroutineEx::Ptr InitializationBehaviour<>::startCoroutine(const std::shared_ptr<engine::IEnumerable>& routine) {
  engine::HostBehaviour* host = yieldState_ == YieldState::Yielding ? Initializer::instance() : nullptr;
  return CoroutineEx::start(this, routine, host);
}

void InitializationBehaviour<>::startCoroutine(engine::Routine routine, CoroutineEx::Ptr& co) {
  engine::HostBehaviour* host = yieldState_ == YieldState::Yielding ? Initializer::instance() : nullptr;
  CoroutineEx::start(this, std::move(routine), co, host);
}

CoroutineEx::Ptr InitializationBehaviour<>::startCoroutine(std::unique_ptr<engine::IEnumerator> routine) {
  engine::HostBehaviour* host = yieldState_ == YieldState::Yielding ? Initializer::instance() : nullptr;
  return CoroutineEx::start(this, std::move(routine), host);
}

engine::Yielded InitializationBehaviour<>::toYielded(engine::Routine&& r) {
  // A routine that is already finished becomes the shared empty enumerable, which waitAllAdd
  // recognises and drops. Otherwise the routine moves to the heap, and the yielded value owns it.
  if (r.done()) return engine::Yielded(Enumerator::enumerableDoNothing());
  return engine::Yielded(std::unique_ptr<engine::IEnumerator>(std::make_unique<engine::Routine>(std::move(r))));
}

std::shared_ptr<ReuseableEnumerable> InitializationBehaviour<>::waitAllStart(engine::Yielded first) {
  if (auto* e = std::get_if<std::shared_ptr<engine::IEnumerable>>(&first)) {
    // A list of two elements joined by two more gives one list of four. A list whose index is no
    // longer -1 is not touched but goes into a fresh list as a single element.
    if (auto r = std::dynamic_pointer_cast<ReuseableEnumerable>(*e); r && r->index() == -1) return r;
  }
  auto list = ReuseableEnumerable::getInstance();
  waitAllAdd(*list, std::move(first));
  return list;
}

void InitializationBehaviour<>::waitAllAdd(ReuseableEnumerable& list, engine::Yielded element) {
  if (Enumerator::isDoNothing(element)) return;
  if (auto* r = std::get_if<engine::YieldRef>(&element)) {
    // Bindings are started by their lookup but never awaited.
    if (dynamic_cast<IBinding*>(asYield(*r))) return;
  }
  list.add(std::move(element));
}

std::shared_ptr<engine::IEnumerable> InitializationBehaviour<>::waitAllReturn(
    const std::shared_ptr<ReuseableEnumerable>& list) {
  // With nothing left to await, the list is reset and the shared empty enumerable is returned
  // instead. yieldAll compares against that very object, so its identity matters.
  if (list->count() > 0) return list;
  list->reset();
  return Enumerator::enumerableDoNothing();
}

std::shared_ptr<engine::IEnumerable> InitializationBehaviour<>::waitAll(std::vector<engine::Yielded> objects) {
  auto list = ReuseableEnumerable::getInstance();
  for (auto& o : objects) list->add(std::move(o));
  return list;
}

engine::Routine InitializationBehaviour<>::yieldAll(std::shared_ptr<engine::IEnumerable> e) {
  // Null and the shared empty enumerable give an empty routine, which saves the caller a step with
  // nothing in it.
  if (!e || e == Enumerator::enumerableDoNothing()) return engine::Routine::empty();
  return yieldOne(std::move(e));
}

// ---------------------------------------------------------------------------------------------
// Framework enable and disable steps, deferred refresh

void InitializationBehaviour<>::frameworkOnEnableEx() {
  setFlag(InitializationBehaviourState::IsEnabledInHierarchy, true);
  // On the first enable only, the own depth is raised above the live dependencies. With
  // dependencies at depths 0 and 2 it goes from 0 to 1 and then to 3. Nothing is published here,
  // unlike in dependencyChanged.
  if (!getState(InitializationBehaviourState::WasEnabled)) {
    setFlag(InitializationBehaviourState::WasEnabled, true);
    if (hasDependencies_) {
      for (std::size_t i = 0; i < dependencies_.size(); ++i)
        if (!dependencyLives_[i] || dependencyLives_[i]->alive) updateDependencyDepth(dependencies_[i], false);
    }
  }
  onEnableEx();
  {
    BindingSelector::Scope selector;
    // Under this flag hasChanged and isChanging answer true for any bound arguments, so
    // onServiceChanged sets everything up as if all of it were new. It must be cleared on a throw
    // too, or later refreshes would also count as full ones.
    setFlag(InitializationBehaviourState::IsChangeOverride, true);
    BindingSelector::unset();
    try {
      onServiceChanged();
    } catch (...) {
      setFlag(InitializationBehaviourState::IsChangeOverride, false);
      throw;
    }
    setFlag(InitializationBehaviourState::IsChangeOverride, false);
  }
  // Subscribing comes last, so changes raised during the full refresh above do not queue another
  // one. A missing token marks a source that is no engine object; it is taken as alive.
  for (std::size_t i = 0; i < dependencies_.size(); ++i)
    if (!dependencyLives_[i] || dependencyLives_[i]->alive) dependencies_[i]->subscribeChanged(delegateDependencyChanged_);
}

void InitializationBehaviour<>::releaseDirtyCheck() {
  if (currentDirtyDependenciesCheck_) {
    giveDirtySet(currentDirtyDependenciesCheck_);
    currentDirtyDependenciesCheck_ = nullptr;
  }
}

void InitializationBehaviour<>::deferredDependencyChanged() {
  // Cleared first, so a change arriving during this refresh can queue the next one.
  deferredDependencyHandle_ = nullptr;
  releaseDirtyCheck();
  // The collected set moves over to the one the change tests read, while changes arriving from now
  // on go into a new set.
  currentDirtyDependenciesCheck_ = dirtyDependencies_;
  dirtyDependencies_ = nullptr;
  BindingSelector::Scope selector;
  engine::ScopeGuard release([this] { releaseDirtyCheck(); });
  // During onBeforeBindingChanged the dirty bindings answer with their previous value, so the
  // component can let go of what it used before. The selector is then unset and onServiceChanged
  // reads current values. Swapping the two steps would lose the old values.
  BindingSelector::set(delegateReturnPreviousIfChanged_);
  onBeforeBindingChanged();
  BindingSelector::unset();
  onServiceChanged();
}

void InitializationBehaviour<>::frameworkOnDisableEx() {
  // A pending refresh is cancelled because the release below deals with its collected changes.
  if (deferredDependencyHandle_) {
    DependencySynchronizer::remove(deferredDependencyHandle_);
    deferredDependencyHandle_ = nullptr;
  }
  for (std::size_t i = 0; i < dependencies_.size(); ++i)
    if (!dependencyLives_[i] || dependencyLives_[i]->alive)
      dependencies_[i]->unsubscribeChanged(delegateDependencyChanged_);
  {
    BindingSelector::Scope selector;
    releaseDirtyCheck();
    // A binding that changed but was not yet refreshed still has to be released by its old value,
    // the one the component last worked with. The pending set becomes the checked set for that
    // reason.
    currentDirtyDependenciesCheck_ = dirtyDependencies_;
    dirtyDependencies_ = nullptr;
    // Makes the change tests answer true for bound arguments, so onBeforeBindingChanged releases
    // unchanged services as well.
    setFlag(InitializationBehaviourState::IsChangeOverride, true);
    engine::ScopeGuard release([this] {
      setFlag(InitializationBehaviourState::IsChangeOverride, false);
      releaseDirtyCheck();
    });
    BindingSelector::set(delegateReturnPreviousIfChanged_);
    onBeforeBindingChanged();
  }
  // Runs before the flag is cleared, so isEnabledInHierarchy() still answers true inside
  // onDisableEx.
  onDisableEx();
  setFlag(InitializationBehaviourState::IsEnabledInHierarchy, false);
}

BindingData InitializationBehaviour<>::returnPreviousIfDirty(IBinding* binding) {
  return contains(currentDirtyDependenciesCheck_, binding) ? BindingData::Previous : BindingData::Current;
}

bool InitializationBehaviour<>::dirtyContains(IDependencyObject* d) const {
  return contains(currentDirtyDependenciesCheck_, d);
}

// ---------------------------------------------------------------------------------------------
// Dependency source and dependant

void InitializationBehaviour<>::subscribeChanged(DependencyChanged callback) {
  // A call-back already in the list is not added again, so one unsubscribe is enough.
  for (const auto& c : changed_)
    if (c == callback) return;
  changed_.push_back(callback);
}

void InitializationBehaviour<>::unsubscribeChanged(DependencyChanged callback) {
  for (std::size_t i = 0; i < changed_.size(); ++i) {
    if (changed_[i] == callback) {
      // The last entry fills the gap, so removal does not keep the order, and subscribers must not
      // rely on the order in which they are told.
      changed_[i] = changed_.back();
      changed_.pop_back();
      return;
    }
  }
}

void InitializationBehaviour<>::setChanged() {
  // The size is read again at each step, so a subscriber added during the walk is told in the same
  // pass.
  for (std::size_t i = 0; i < changed_.size(); ++i) changed_[i](this);
}

CoroutineEx::Ptr InitializationBehaviour<>::setChanged(float absoluteTime) {
  return startCoroutine(delayedSetChanged(this, absoluteTime));
}

void InitializationBehaviour<>::dependencyChanged(IDependencyObject* obj) {
  if (!isEnabledInHierarchy()) return;
  // The depth is brought up to date before the Done test, so it also rises when no refresh is
  // queued.
  updateDependencyDepth(obj, true);
  if (yieldState_ != YieldState::Done) return;
  if (!dirtyDependencies_) dirtyDependencies_ = takeDirtySet();
  // Each source is listed once and one refresh is pending at a time: three changes from two
  // sources give two entries and a single queued action.
  if (!contains(dirtyDependencies_, obj)) dirtyDependencies_->push_back(obj);
  if (!deferredDependencyHandle_)
    deferredDependencyHandle_ =
        DependencySynchronizer::add(delegateDeferredDependencyChanged_, 0, hierarchyDepth_, dependencyDepth_, this);
}

void InitializationBehaviour<>::updateDependencyDepth(IDependencyObject* obj, bool publish) {
  const std::int32_t d = obj->dependencyDepth();
  // Keeps the own depth strictly above the dependency's, and never lowers it. At depth 1, a
  // dependency at 3 raises it to 4; one at 0 changes nothing, while one at 1 raises it to 2.
  if (dependencyDepth_ > d) return;
  dependencyDepth_ = d + 1;
  // Passes the raise on, so that dependants can lift their own depth in turn.
  if (publish) setChanged();
}

void InitializationBehaviour<>::addDependency(IDependencyObject* dependency) {
  if (!dependency) return;
  hasDependencies_ = true;
  dependencies_.push_back(dependency);
  auto* obj = dynamic_cast<engine::Object*>(dependency);
  // Pushed for every dependency, null included, because the loops read both vectors with one
  // index. Duplicates are not filtered out.
  dependencyLives_.push_back(obj ? obj->liveness() : nullptr);
}

// ---------------------------------------------------------------------------------------------
// Change tests

bool InitializationBehaviour<>::hasChanged(std::span<IDependencyObject* const> deps) const {
  // One unbound binding makes the whole answer false, even under the override, so a true result
  // means the listed bindings can be used. Sources that are no bindings skip this test.
  for (auto* d : deps) {
    if (auto* b = dynamic_cast<IBinding*>(d); b && !b->isBound()) return false;
  }
  if (getState(InitializationBehaviourState::IsChangeOverride)) return true;
  for (auto* d : deps)
    if (dirtyContains(d)) return true;
  return false;
}

bool InitializationBehaviour<>::isChanging(std::span<IBinding* const> bindings) const {
  // Stricter than hasChanged: a null entry also gives false, and a dirty binding counts only if it
  // reports itself as changing.
  for (auto* b : bindings)
    if (!b || !b->isBound()) return false;
  if (getState(InitializationBehaviourState::IsChangeOverride)) return true;
  for (auto* b : bindings)
    if (dirtyContains(b) && b->isChanging()) return true;
  return false;
}

bool InitializationBehaviour<>::areAllDependenciesBound() const {
  if (!hasDependencies_) return true;
  for (std::size_t i = 0; i < dependencies_.size(); ++i) {
    // Destroyed dependencies are skipped, so they cannot hold the answer at false.
    if (dependencyLives_[i] && !dependencyLives_[i]->alive) continue;
    if (auto* b = dynamic_cast<IBinding*>(dependencies_[i]); b && !b->isBound()) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Service access

engine::YieldRef InitializationBehaviour<>::tryGetServiceImpl(const ServiceType& type, const std::string& name,
                                                              bool startAtParent, engine::Component*& found) {
  found = Injection::get(this, type, name, startAtParent);
  // A component that finds itself gets the finished awaitable; otherwise its start-up would wait
  // for its own end. The same answer serves a missing service and one that cannot be awaited.
  if (found && found != this) {
    if (auto* ib = dynamic_cast<IInitializingBehaviour*>(found)) {
      // Started before it is awaited, so the caller does not wait for a start-up that nobody has
      // begun.
      Initializer::startInitialization(ib, false);
      return yieldOf(static_cast<IYield*>(ib));
    }
    if (auto* y = dynamic_cast<IYield*>(found)) return yieldOf(y);
  }
  return Yield::doneRef();
}

engine::YieldRef InitializationBehaviour<>::getServiceImpl(const ServiceType& type, const std::string& name,
                                                           bool startAtParent, bool logErrorWhenNotFound,
                                                           bool registerOnChange, engine::Component*& found,
                                                           std::string (*typeName)()) {
  engine::YieldRef y = tryGetServiceImpl(type, name, startAtParent, found);
  if (found) {
    // A lookup after the start-up records nothing, so changes of that service do not refresh this
    // component. Recording itself would demand a depth above its own.
    if (yieldState_ == YieldState::Yielding && registerOnChange && found != this) {
      if (auto* dep = dynamic_cast<IDependencyObject*>(found)) addDependency(dep);
    }
  } else if (logErrorWhenNotFound) {
    // The type name comes through a function pointer, so the text is built only when the lookup
    // has failed.
    std::string text = "Could not inject " + StringHelper::quoted(typeName());
    if (!name.empty()) text += " named " + StringHelper::quoted(name);
    text += " into " + hierarchyPath();
    engine::Log::error(text, this);
  }
  return y;
}

void InitializationBehaviour<>::logSyncServiceMissing(const std::string& typeName) const {
  engine::Log::warning("Service of Type " + StringHelper::quoted(typeName) + " not found! " +
                           engine::Object::describe(this),
                       this);
}

engine::Routine InitializationBehaviour<>::waitForServiceToAwake(IInitializingBehaviour* behaviour) {
  // This method is no coroutine, so the token is taken at the call, while the pointer is still
  // valid, and not at the routine's first step.
  std::shared_ptr<const engine::Liveness> life;
  if (auto* o = dynamic_cast<engine::Object*>(behaviour)) life = o->liveness();
  return waitInitialized(behaviour, std::move(life));
}

engine::Routine InitializationBehaviour<>::waitForServiceSync(SyncInitializationBehaviour* behaviour) {
  return waitSyncOf(engine::Ref<SyncInitializationBehaviour>(behaviour));
}

// ---------------------------------------------------------------------------------------------
// Debugging aids

std::string InitializationBehaviour<>::hierarchyPath() const {
  if (!hasOwner()) return "." + type().shortName;
  std::vector<const engine::Transform*> chain;
  for (const engine::Transform* t = &transform(); t; t = t->parent()) chain.push_back(t);
  std::string path;
  // The chain was gathered from the object upwards and is read backwards. A Health component on
  // Player below Root gives "Root/Player.Health"; without an owner only ".Health" remains.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += "/";
    path += (*it)->sceneObject().name();
  }
  return path + "." + type().shortName;
}

bool InitializationBehaviour<>::checkPath(const std::string& path) const {
  // A plain substring search, so part of a name matches too: "Play" is found in
  // "Root/Player.Health".
  return hierarchyPath().find(path) != std::string::npos;
}

void InitializationBehaviour<>::noOp(const std::string* log) const {
  // Returns before the path is built, so a null text costs nothing.
  if (!log) return;
  engine::Log::warning(std::to_string(engine::Time::frameCount()) + ": " + *log + "\n" + hierarchyPath(), this);
}

void InitializationBehaviour<>::getTypeName() {
  // Until this has been called, onServiceChangedProfilerSampleName() returns an empty string.
  onBeforeBindingChangedSample_ = type().fullName + ".OnBeforeBindingChanged";
  onServiceChangedSample_ = type().fullName + ".OnServiceChanged";
}

// ---------------------------------------------------------------------------------------------

bool IInitializingBehaviourExtensions::isInitialized(const IInitializingBehaviour* behaviour) {
  // Null and a start-up that ended in Error both count as not initialized.
  return behaviour && behaviour->state() == YieldState::Done;
}

void IInitializingBehaviourExtensions::whenInitialized(IInitializingBehaviour* behaviour, YieldCallback callback) {
  IYieldExtensions::whenFinished(behaviour, callback);
}

}  // namespace Vt::Essentials
