/*
 * Runs the game frame by frame: tick() advances the clocks, then works through scenes, input,
 * fixed steps, frame and late callbacks, routines, GUI and destruction in a set order. Behaviours
 * enter through behaviourEnabled(), which files them in the callback lists and queues those not
 * yet started; startPass() runs several times a frame, so they start ahead of their stepping
 * callbacks. Focus, quit and destroy requests are only recorded when made and are carried out
 * later by the loop. Exceptions from phase hooks are reported and do not stop the frame.
 */
#include "engine/loop/engine.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/builtin_resources.h"
#include "engine/assets/credential_store.h"
#include "engine/assets/prefs_store.h"
#include "engine/async/task_frames.h"
#include "engine/base/log.h"
#include "engine/base/stable_sort.h"
#include "engine/core/core_types.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/lifecycle.h"
#include "engine/loop/application.h"
#include "engine/loop/init_hooks.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine(EngineConfig config) : config_(config) {
  previous_ = g_current;
  g_current = this;
  time_.fixedDelta = secondsToTicks(config.fixedDelta);
  time_.maximumDelta = secondsToTicks(config.maximumDelta);
  scenes_ = std::make_unique<SceneManager>(sceneRegistry_);
  templates_ = std::make_unique<TemplateRegistry>(scenes_->templateSpace());
  Log::setMainThread();
  Log::setContextDescriber(&Object::describe);
  MainThreadQueue::main().reset();
  registerEngineCoreTypes(types_);
}

Engine::~Engine() {
  scenes_->unloadAll();
  routines_.clear();
  // Tasks still waiting (a scene swap that never saw its next frame) end here, while the
  // scenes their locals may name are still there; once more for any the teardown started.
  destroyUnfinishedTasks();
  // The reverse of construction: the template registry was built on the scene manager's template
  // space, so it has to go first.
  templates_.reset();
  scenes_.reset();
  destroyUnfinishedTasks();
  Application::setPlaying(false);
  g_current = previous_;
}

Engine* Engine::current() { return g_current; }
Engine& Engine::instance() {
  if (!g_current) throw InvalidOperationError("No engine is running.");
  return *g_current;
}

MainThreadQueue& Engine::mainQueue() { return MainThreadQueue::main(); }

void Engine::start() {
  if (started_) return;
  started_ = true;
  Application::setPlaying(true);
  Application::setFocused(true);
  // The stores are set up before the init hooks and the first scene, so code run by either finds
  // them ready.
  const std::filesystem::path persistent = Application::persistentDataDir();
  PrefsStore::global().open(persistent / "prefs.json");
  CredentialStore::global().setRoot(persistent);
  BuiltinResources::global().setRoot(std::filesystem::path(Application::dataDir()) / "Resources");
  InitHooks::run(InitHooks::When::BeforeSceneLoad);
  if (const auto* e = sceneRegistry_.find(0))
    scenes_->loadNow(*e, LoadMode::Single, LocalPhysics::None);
  else
    Log::warning("No scene with build index 0 is registered.");
  InitHooks::run(InitHooks::When::AfterSceneLoad);
}

int Engine::addPhaseHook(Phase phase, Hook fn) {
  const int t = nextHookToken_++;
  hooks_.push_back({t, phase, fn ? std::make_shared<Hook>(std::move(fn)) : nullptr});
  return t;
}
// Only blanks the entry, because runHooks() may be walking hooks_ by index; the next runHooks(),
// of whatever phase, erases it.
void Engine::removePhaseHook(int token) {
  for (auto& h : hooks_)
    if (h.token == token) h.fn = nullptr;
}

void Engine::runHooks(Phase phase) {
  // Index walk: hooks added during the walk run from the next phase on.
  const std::size_t n = hooks_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (hooks_[i].phase != phase || !hooks_[i].fn) continue;
    const std::shared_ptr<Hook> fn = hooks_[i].fn;
    try {
      (*fn)();
    } catch (...) {
      HookCaller::report(std::current_exception(), nullptr);
    }
  }
  std::erase_if(hooks_, [](const PhaseHookEntry& h) { return !h.fn; });
}

void Engine::requestQuit() { quitRequested_ = true; }
// Only the last value before the pump counts: focus lost and regained between two pumps gives no
// event, since pump() compares with focus_.
void Engine::setFocus(bool hasFocus) {
  pendingFocus_ = true;
  focusValue_ = hasFocus;
}

void Engine::behaviourEnabled(HostBehaviour& b) {
  const TypeInfo& t = b.type();
  const int order = t.executionOrder;
  const std::uint64_t serial = b.enableSerial_;
  if (t.hooks & kHookFixedStep) fixedList_.add(&b, order, serial);
  if (t.hooks & kHookFrame) frameList_.add(&b, order, serial);
  if (t.hooks & kHookLateFrame) lateList_.add(&b, order, serial);
  if (t.hooks & kHookGui) guiList_.add(&b, order, serial);
  if (t.hooks & kHookFocus) focusList_.add(&b, order, serial);
  if (t.hooks & kHookQuit) quitList_.add(&b, order, serial);
  // One disabled and enabled again before its start has its old entry blanked and a new one at the
  // back, so it is queued once.
  if (!b.started_) startQueue_.push_back(&b);
}

void Engine::behaviourDisabled(HostBehaviour& b) {
  fixedList_.remove(&b);
  frameList_.remove(&b);
  lateList_.remove(&b);
  guiList_.remove(&b);
  focusList_.remove(&b);
  quitList_.remove(&b);
  // Blanked, not erased, as startPass() may be walking the batch by index when a start callback
  // disables another behaviour.
  std::replace(startQueue_.begin(), startQueue_.end(), &b, static_cast<HostBehaviour*>(nullptr));
  std::replace(startBatch_.begin(), startBatch_.end(), &b, static_cast<HostBehaviour*>(nullptr));
}

void Engine::componentGone(Component& c) {
  if (auto* h = dynamic_cast<HostBehaviour*>(&c)) {
    behaviourDisabled(*h);
    routines_.stopAllOf(h);
  }
}

void Engine::startPass() {
  if (startQueue_.empty() || !startBatch_.empty()) return;  // no nested passes
  // A behaviour enabled by a start callback lands in the now empty startQueue_ and waits for the
  // next pass, often a later one in the same frame.
  startBatch_.swap(startQueue_);
  // Blanked entries (gone before their start) leave first, so the order is a strict one.
  std::erase(startBatch_, nullptr);
  stableSort(startBatch_, startSortBuffer_, [](HostBehaviour* a, HostBehaviour* b) {
    return a->type().executionOrder < b->type().executionOrder;
  });
  for (std::size_t i = 0; i < startBatch_.size(); ++i) {
    HostBehaviour* b = startBatch_[i];
    // Checked again at its turn: an earlier start in this batch may have disabled or started this
    // one.
    if (!b || b->started_ || !b->enabledNotified_) continue;
    HookCaller::start(*b);
  }
  startBatch_.clear();
}

void Engine::queueDestroy(Object& o) { destroyQueue_.push_back({o.liveness(), &o}); }

void Engine::runDeferredDestroys() {
  // Destroys requested by destruction handlers are carried out in the same pass.
  for (int round = 0; round < 64 && !destroyQueue_.empty(); ++round) {
    // New requests go to destroyQueue_ while the batch is walked, so each round takes one
    // generation. After 64 rounds the rest stays queued for the next call, so handlers that keep
    // queueing cannot hang the frame.
    destroyBatch_.swap(destroyQueue_);
    for (auto& r : destroyBatch_) {
      // The object may be freed by now; the shared liveness record outlives it and must be read
      // before the pointer is touched.
      if (!r.life->alive) continue;
      if (auto* so = dynamic_cast<SceneObject*>(r.object))
        Lifecycle::destroyObjectNow(*so);
      else if (auto* c = dynamic_cast<Component*>(r.object))
        Lifecycle::destroyComponentNow(*c);
    }
    destroyBatch_.clear();
  }
}

void Engine::pump() {
  Log::deliverQueued();
  runHooks(Phase::RawInput);
  if (pendingFocus_) {
    pendingFocus_ = false;
    if (focusValue_ != focus_) {
      focus_ = focusValue_;
      Application::setFocused(focus_);
      const bool f = focus_;
      focusList_.forEach([f](HostBehaviour& b) { HookCaller::focus(b, f); });
      Application::focusChanged().invokeEach([](std::exception_ptr e) { HookCaller::report(e, nullptr); }, f);
    }
  }
  if (quitRequested_ && !quitting_) {
    // Cleared before asking, so a vetoed quit is over and needs a new request.
    quitRequested_ = false;
    if (Application::askQuitVetoes()) {
      Application::quitting().invokeEach([](std::exception_ptr e) { HookCaller::report(e, nullptr); });
      quitList_.forEach([](HostBehaviour& b) { HookCaller::quit(b); });
      // Set last: quit callbacks still see quitting() as false, and from here on no further quit
      // is processed.
      quitting_ = true;
    }
  }
}

void Engine::fixedSteps() {
  // Carries the remainder between frames: with a step of 20,000 ticks, a delta of 50,000 runs two
  // steps and leaves 10,000 for the next frame.
  time_.accumulator += time_.delta;
  while (time_.accumulator >= time_.fixedDelta) {
    time_.accumulator -= time_.fixedDelta;
    time_.inFixedStep = true;
    time_.fixedTime += time_.fixedDelta;
    startPass();
    fixedList_.forEach([](HostBehaviour& b) {
      if (b.started_) HookCaller::fixedStep(b);
    });
    runHooks(Phase::FixedPhysics);
    routines_.resumeFixed();
    time_.inFixedStep = false;
  }
}

void Engine::tick(double realDt) {
  if (!started_) start();
  // F0
  Ticks real = secondsToTicks(realDt < 0 ? 0 : realDt);
  ++time_.frameCount;
  time_.realTime += real;
  // Caps what a long stall costs: at time scale 1 a frame of 1 s counts as 333,333 ticks, at most
  // 17 fixed steps of 20,000 instead of 50, while realTime still takes the full second.
  time_.unscaledDelta = std::min(real, time_.maximumDelta);
  // Adding 0.5 rounds to the nearest tick: 16,667 at scale 0.5 gives 8,333.5, stored as 8,334.
  time_.delta = static_cast<Ticks>(static_cast<double>(time_.unscaledDelta) * time_.timeScale + 0.5);
  time_.time += time_.delta;
  time_.unscaledTime += time_.unscaledDelta;
  const double scaledNow = ticksToSeconds(time_.time);
  const double realNow = ticksToSeconds(time_.realTime);
  routines_.beginFrame(scaledNow, realNow);
  mainQueue().beginFrame(realNow);
  runHooks(Phase::FrameBegin);
  // F1; a frame that quits builds no queued scene only to tear it down: its loads wait for a
  // vetoed quit's frame to go on (after the pump that asked), or are dropped with the app.
  const bool quitAsked = quitRequested_ && !quitting_;
  if (!quitAsked) scenes_->processQueued(static_cast<std::uint64_t>(time_.frameCount));
  // F2
  pump();
  if (quitAsked && !quitting_) scenes_->processQueued(static_cast<std::uint64_t>(time_.frameCount));
  // F3
  startPass();
  // F4
  fixedSteps();
  // F5
  runHooks(Phase::ActionInput);
  // F6
  startPass();
  frameList_.forEach([](HostBehaviour& b) {
    if (b.started_) HookCaller::frame(b);
  });
  // F7
  routines_.resumeFrame(scaledNow, realNow);
  mainQueue().drain(realNow);
  // F8
  startPass();
  lateList_.forEach([](HostBehaviour& b) {
    if (b.started_) HookCaller::lateFrame(b);
  });
  // F9
  runHooks(Phase::Present);
  runHooks(Phase::GuiBegin);
  guiList_.forEach([](HostBehaviour& b) { HookCaller::gui(b); });
  runHooks(Phase::GuiEnd);
  // F10
  routines_.resumeEndOfFrame();
  // F11
  runDeferredDestroys();
  runHooks(Phase::FrameEnd);
}

}  // namespace engine
