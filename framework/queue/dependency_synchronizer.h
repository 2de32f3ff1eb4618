// The one queue of deferred updates for the whole process, drained in the per-frame callback
// and again at the end of each frame, ordered by priority wave and then hierarchy depth.
#pragma once
#include <cstdint>

#include "framework/contracts/dependency_action.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/queue/dependency_item.h"
#include "framework/queue/simple_priority_queue.h"

namespace Vt::Essentials::Dependency {

class DependencySynchronizer final : public InitializationBehaviour<> {
  ENGINE_TYPE(DependencySynchronizer, "Vt.Essentials.Dependency.DependencySynchronizer", InitializationBehaviour<>)

 public:
  DependencySynchronizer() = default;
  DependencySynchronizer(const DependencySynchronizer& other) : InitializationBehaviour<>(other) {}
  ~DependencySynchronizer() override;

  // Queues `action` in the wave currentPriority + priorityOffset. Null (nothing queued) once
  // the application is quitting. Makes the hidden host object on first use. `context` names
  // the engine object in the log line when the action throws.
  static void* add(DependencyAction action, std::int32_t priorityOffset = 0, std::int32_t hierarchyDepth = 0,
                   std::int32_t dependencyDepth = 0, const engine::Object* context = nullptr);
  static void remove(void* handle);
  // Drains now; an action that throws is logged and the drain goes on.
  static void runQueue();
  static bool isEmpty();
  static std::size_t count();
  static std::int32_t currentPriority();
  static bool hasInstance();
  static bool appClosing();

  static void resetStatics();

 protected:
  void onFrame() override;
  void onLateFrame() override;
  void onDestroyEx() override;

 private:
  static void createInstance();
};

}  // namespace Vt::Essentials::Dependency
