// Counts the registered entities of one kind and how many of them are active, for level finish
// criteria and HUD texts; recounted whenever the registry reports a change.
#pragma once
#include <cstdint>

#include "entities/base/physics_entity_interfaces.h"
#include "entities/registry/physics_entities_registry.h"
#include "framework/singletons/singleton_initialization_behaviour.h"

namespace Morn::Entities {

// TCounter is the concrete counter class (the singleton), TEntity the counted kind.
template <class TCounter, class TEntity>
class PhysicsEntitiesCounter : public Vt::Essentials::SingletonInitializationBehaviour<TCounter>,
                               public IPhysicsEntitiesCounter {
 public:
  PhysicsEntitiesCounter() = default;
  PhysicsEntitiesCounter(const PhysicsEntitiesCounter& o)
      : Vt::Essentials::SingletonInitializationBehaviour<TCounter>(o), IPhysicsEntitiesCounter(o) {}

  [[nodiscard]] int32_t count() const override { return count_; }
  [[nodiscard]] int32_t activeCount() const override { return activeCount_; }
  // The counted kind among the current registrations; empty without a registry.
  [[nodiscard]] EntitiesOfType<TEntity> entities() const {
    if (!PhysicsEntitiesRegistry::doesSingletonInstanceExist()) return {};
    return PhysicsEntitiesRegistry::instance()->template getPhysicsEntities<TEntity>();
  }

  // Obtained at start-up as a service; the counter is its dependant.
  engine::Ref<PhysicsEntitiesRegistry> registry;

 protected:
  engine::Routine awakeEx() override {
    co_yield Vt::Essentials::InitializationBehaviour<>::WaitAll{
        Vt::Essentials::SingletonInitializationBehaviour<TCounter>::awakeEx(),
        this->getService(registry, {}, false, true, true)};
  }

  void onServiceChanged() override {
    Vt::Essentials::SingletonInitializationBehaviour<TCounter>::onServiceChanged();
    if (!PhysicsEntitiesRegistry::doesSingletonInstanceExist()) return;
    int32_t n = 0;
    int32_t active = 0;
    for (TEntity* e : entities()) {
      ++n;
      if (e->active()) ++active;
    }
    count_ = n;
    setActiveCount(active);
    // Readers of the count re-read even when only the count changed.
    this->setChanged();
  }

 private:
  void setActiveCount(int32_t value) {
    if (activeCount_ == value) return;
    activeCount_ = value;
    this->setChanged();
  }

  int32_t count_ = 0;
  int32_t activeCount_ = 0;
};

}  // namespace Morn::Entities
