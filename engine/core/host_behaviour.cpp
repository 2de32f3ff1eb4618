/*
 * Runs routines on the engine's scheduler with the behaviour as their host, and gives the engine
 * an entry to a behaviour's hooks through HookCaller. Starting a routine goes through
 * Engine::instance(), while stopping and querying accept that no engine is current and then do
 * nothing or answer false.
 */
#include "engine/core/host_behaviour.h"

#include "engine/base/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/messages.h"

namespace engine {

HostBehaviour::~HostBehaviour() {
  // The scheduler was given a raw pointer to this behaviour, so its routines must be stopped
  // before the object goes.
  if (auto* e = Engine::current()) e->routines().stopAllOf(this);
}

RoutineHandle HostBehaviour::startRoutine(std::unique_ptr<IEnumerator> routine) {
  if (!routine) return {};
  // hasOwner() comes first because sceneObject() throws without an owner. The enabled flag is not
  // tested, so a disabled behaviour on an active object can still start routines.
  if (!hasOwner() || !sceneObject().activeInHierarchy() || isDestroying()) {
    Log::error("Routine couldn't be started because the object '" + (hasOwner() ? sceneObject().name() : name()) +
                   "' is inactive!",
               this);
    return {};
  }
  auto life = liveness();
  // The check captures life instead of this, so asking it does not touch the behaviour itself.
  RoutineHost host{this, this, [life] { return life->alive; }};
  return Engine::instance().routines().start(std::move(routine), std::move(host));
}

RoutineHandle HostBehaviour::startRoutine(Routine routine) {
  return startRoutine(std::make_unique<Routine>(std::move(routine)));
}

void HostBehaviour::stopRoutine(RoutineHandle handle) {
  if (auto* e = Engine::current()) e->routines().stop(handle);
}

void HostBehaviour::stopAllRoutines() {
  if (auto* e = Engine::current()) e->routines().stopAllOf(this);
}

bool HostBehaviour::isRoutineRunning(RoutineHandle handle) const {
  auto* e = Engine::current();
  return e && e->routines().isRunning(handle);
}

bool HostBehaviour::hasStarted() const { return isStarted(); }

void HookCaller::report(std::exception_ptr e, const Object* context) {
  // Logged before the observers run, so one that throws cannot lose the error.
  Log::exception(e, context);
  if (auto* en = Engine::current()) {
    try {
      en->callbackFailed.invoke(context, e);
    } catch (...) {
      // Observers must not turn a logged failure into a crash.
    }
  }
}

void HookCaller::start(HostBehaviour& b) {
  // Set before the hook, so hasStarted() is already true inside onStart() and stays true if that
  // throws.
  b.started_ = true;
  guarded(b, [&] { b.onStart(); });
}
void HookCaller::named(HostBehaviour& b, std::string_view name) {
  // Calls the hook alone: Start by this path leaves started_ as it was, unlike start(), and a name
  // other than these three is ignored.
  if (name == msg::Create)
    guarded(b, [&] { b.onCreate(); });
  else if (name == msg::Start)
    guarded(b, [&] { b.onStart(); });
  else if (name == msg::Destroy)
    guarded(b, [&] { b.onDestroy(); });
}

void HookCaller::collisionBegin(HostBehaviour& b, const Collision2D& c) { guarded(b, [&] { b.onCollisionBegin(c); }); }
void HookCaller::collisionStay(HostBehaviour& b, const Collision2D& c) { guarded(b, [&] { b.onCollisionStay(c); }); }
void HookCaller::collisionEnd(HostBehaviour& b, const Collision2D& c) { guarded(b, [&] { b.onCollisionEnd(c); }); }
void HookCaller::triggerBegin(HostBehaviour& b, Collider2D& c) { guarded(b, [&] { b.onTriggerBegin(c); }); }
void HookCaller::triggerStay(HostBehaviour& b, Collider2D& c) { guarded(b, [&] { b.onTriggerStay(c); }); }
void HookCaller::triggerEnd(HostBehaviour& b, Collider2D& c) { guarded(b, [&] { b.onTriggerEnd(c); }); }
void HookCaller::jointBreak(HostBehaviour& b, Joint2D& j) { guarded(b, [&] { b.onJointBreak(j); }); }

}  // namespace engine
