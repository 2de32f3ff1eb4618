// HostBehaviour: the plain engine component game code derives from. Every hook is empty by
// default; the per-frame lists only visit types that override a hook. Hosts engine routines.
#pragma once
#include <cstdint>
#include <string_view>

#include "engine/async/routine.h"
#include "engine/async/routine_scheduler.h"
#include "engine/core/behaviour.h"

namespace engine {

class Collision2D;
class Collider2D;
class Joint2D;

class HostBehaviour : public Behaviour {
  ENGINE_TYPE(HostBehaviour, "Engine.HostBehaviour", Behaviour)

 public:
  static void reflect(TypeBuilder<HostBehaviour>& t) { t.notAddable(); }

 public:
  HostBehaviour() = default;
  HostBehaviour(const HostBehaviour& o) : Behaviour(o) {}
  ~HostBehaviour() override;

  // Runs `routine` on this behaviour: the first step runs now, later steps in the frame loop.
  // Stops when the owner is deactivated or destroyed (not when only this component is disabled).
  RoutineHandle startRoutine(Routine routine);
  RoutineHandle startRoutine(std::unique_ptr<IEnumerator> routine);
  void stopRoutine(RoutineHandle handle);
  void stopAllRoutines();
  bool isRoutineRunning(RoutineHandle handle) const;

  bool hasStarted() const;

 protected:
  virtual void onStart() {}
  virtual void onFixedStep() {}
  virtual void onFrame() {}
  virtual void onLateFrame() {}
  virtual void onGui() {}
  virtual void onFocus(bool hasFocus) { (void)hasFocus; }
  virtual void onQuit() {}
  virtual void onCollisionBegin(const Collision2D& collision) { (void)collision; }
  virtual void onCollisionStay(const Collision2D& collision) { (void)collision; }
  virtual void onCollisionEnd(const Collision2D& collision) { (void)collision; }
  virtual void onTriggerBegin(Collider2D& other) { (void)other; }
  virtual void onTriggerStay(Collider2D& other) { (void)other; }
  virtual void onTriggerEnd(Collider2D& other) { (void)other; }
  virtual void onJointBreak(Joint2D& joint) { (void)joint; }

 private:
  friend class Lifecycle;
  friend class HookCaller;
};

// The engine's way to call protected hooks (physics dispatch, messages, the loop). Each call
// catches and logs an escaping exception with the component as context.
class HookCaller {
 public:
  static void collisionBegin(HostBehaviour& b, const Collision2D& c);
  static void collisionStay(HostBehaviour& b, const Collision2D& c);
  static void collisionEnd(HostBehaviour& b, const Collision2D& c);
  static void triggerBegin(HostBehaviour& b, Collider2D& c);
  static void triggerStay(HostBehaviour& b, Collider2D& c);
  static void triggerEnd(HostBehaviour& b, Collider2D& c);
  static void jointBreak(HostBehaviour& b, Joint2D& j);
  static void start(HostBehaviour& b);
  static void fixedStep(HostBehaviour& b) { guarded(b, [&] { b.onFixedStep(); }); }
  static void frame(HostBehaviour& b) { guarded(b, [&] { b.onFrame(); }); }
  static void lateFrame(HostBehaviour& b) { guarded(b, [&] { b.onLateFrame(); }); }
  static void gui(HostBehaviour& b) { guarded(b, [&] { b.onGui(); }); }
  static void focus(HostBehaviour& b, bool f) { guarded(b, [&] { b.onFocus(f); }); }
  static void quit(HostBehaviour& b) { guarded(b, [&] { b.onQuit(); }); }

  // The built-in lifecycle message names (messages.h) on one behaviour.
  static void named(HostBehaviour& b, std::string_view name);

  // Logs the escaping exception with `context` (and tells Engine observers).
  static void report(std::exception_ptr e, const Object* context);
  template <class F>
  static void guarded(const Object& context, F&& f) {
    try {
      f();
    } catch (...) {
      report(std::current_exception(), &context);
    }
  }
};

}  // namespace engine
