// The engine side of component lifecycles: activation batches, the disable pass, enable flips
// and destruction. Game code uses SceneObject/Behaviour/destroy instead.
#pragma once
#include <vector>

namespace engine {

class Component;
class SceneObject;
class Behaviour;

class Lifecycle {
 public:
  // Collects the subtree's components (pre-order, component order), stable-sorts them by
  // execution order, then per component: still active? -> onCreate once -> onEnable if enabled.
  static void activate(SceneObject& root);
  // One batch over several roots (a scene load).
  static void activateRoots(const std::vector<SceneObject*>& roots);
  // One component that just joined an active object.
  static void activateComponent(Component& c);
  // Pre-order, component order: onDisable for enable-notified components; routines of the
  // subtree stop.
  static void deactivate(SceneObject& root);
  // The enabled flag changed (Behaviour::setEnabled).
  static void enabledChanged(Behaviour& b);
  // Deactivation, onDestroy (pre-order, created components only), then removal.
  static void destroyObjectNow(SceneObject& o);
  static void destroyComponentNow(Component& c);
  // Tears a scene's objects down without callbacks beyond the usual ones (unload).
  static void destroyTree(SceneObject& root);

 private:
  static void notifyEnable(Component& c);
  static void notifyDisable(Component& c);
  static void callCreate(Component& c);
  static void callDestroy(Component& c);
};

}  // namespace engine
