// The engine instance: registries, scenes, clocks, the per-frame callback lists and the frame
// loop body tick(realDt) that a driver (window or headless) calls.
#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/async/event.h"
#include "engine/async/main_thread_queue.h"
#include "engine/async/routine_scheduler.h"
#include "engine/core/type_registry.h"
#include "engine/loop/callback_list.h"
#include "engine/loop/time.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/template_registry.h"

namespace engine {

class Object;
class HostBehaviour;
class Component;
class SceneObject;

// Slots later layers fill with their per-frame work.
enum class Phase {
  FrameBegin,   // F0, after the clocks advanced (audio clock)
  RawInput,     // F2, the platform or scripted input pump
  FixedPhysics, // F4, after onFixedStep: auto-simulated physics and contact dispatch
  ActionInput,  // F5, the input-mapping library
  Present,      // F9, layout and rendering
  GuiBegin,     // F9, before the onGui pass (immediate-mode GUI frame start)
  GuiEnd,       // F9, after the onGui pass (GUI drawing)
  FrameEnd,     // after F11
};

struct EngineConfig {
  double fixedDelta = 0.02;
  double maximumDelta = 1.0 / 3.0;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine (one at a time); null when none.
  static Engine* current();
  // Throws InvalidOperationError when there is none.
  static Engine& instance();

  TypeRegistry& types() { return types_; }
  SceneRegistry& sceneRegistry() { return sceneRegistry_; }
  SceneManager& scenes() { return *scenes_; }
  TemplateRegistry& templates() { return *templates_; }
  RoutineScheduler& routines() { return routines_; }
  MainThreadQueue& mainQueue();
  TimeState& timeState() { return time_; }
  const TimeState& timeState() const { return time_; }

  // Init hooks, then build index 0 loaded at once (its activation batch runs here).
  void start();
  bool started() const { return started_; }
  // One frame (phases F0-F11).
  void tick(double realDt);

  // Delivered at the next platform pump; scenes queued for that frame are not loaded when the
  // quit goes through (the app ends), only when it is vetoed.
  void requestQuit();
  void setFocus(bool hasFocus);
  bool hasFocus() const { return focus_; }
  // Set once a quit went through the veto chain; drivers stop then.
  bool quitting() const { return quitting_; }

  using Hook = std::function<void()>;
  int addPhaseHook(Phase phase, Hook fn);
  void removePhaseHook(int token);

  // Every exception the engine caught from a callback, routine or task (after it was logged).
  Event<const Object*, std::exception_ptr> callbackFailed;

  // Lifecycle bookkeeping (used by the object model).
  void behaviourEnabled(HostBehaviour& b);
  void behaviourDisabled(HostBehaviour& b);
  std::uint64_t nextEnableSerial() { return ++enableSerial_; }
  // A component is being removed: drop it from every list (no callbacks).
  void componentGone(Component& c);
  void queueDestroy(Object& o);
  void runDeferredDestroys();
  // Pending start requests still waiting for a start pass.
  std::size_t pendingStartCount() const { return startQueue_.size(); }
  // Runs the start pass now (also what F3/F4/F6/F8 do).
  void startPass();

 private:
  struct PhaseHookEntry {
    int token;
    Phase phase;
    // Shared so a running hook stays alive when it removes itself, without a copy per call.
    std::shared_ptr<Hook> fn;
  };
  struct DestroyRequest {
    std::shared_ptr<Liveness> life;
    Object* object;
  };
  void runHooks(Phase phase);
  void pump();
  void fixedSteps();

  EngineConfig config_;
  TypeRegistry types_;
  SceneRegistry sceneRegistry_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<TemplateRegistry> templates_;
  RoutineScheduler routines_;
  TimeState time_;
  Engine* previous_ = nullptr;

  CallbackList fixedList_, frameList_, lateList_, guiList_, focusList_, quitList_;
  std::vector<HostBehaviour*> startQueue_;
  std::vector<HostBehaviour*> startBatch_;
  std::vector<HostBehaviour*> startSortBuffer_;
  std::vector<DestroyRequest> destroyQueue_;
  std::vector<DestroyRequest> destroyBatch_;
  std::vector<PhaseHookEntry> hooks_;
  int nextHookToken_ = 1;
  std::uint64_t enableSerial_ = 0;
  bool started_ = false;
  bool focus_ = true;
  bool pendingFocus_ = false;
  bool focusValue_ = true;
  bool quitRequested_ = false;
  bool quitting_ = false;
};

}  // namespace engine
