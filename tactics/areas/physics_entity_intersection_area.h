// Base of trigger areas that keep a step-exact list of the entities inside. An entity whose
// contact ends stays listed for a few steps, so a short hop out and back in is neither an exit
// nor a new entry; subclasses hear of entries and of exits once they are final.
#pragma once
#include <cstdint>
#include <vector>

#include <string>

#include "core/cheats/cheat_gui_cursor.h"
#include "engine/async/event.h"
#include "engine/core/ref.h"
#include "engine/core/tags_layers.h"
#include "framework/contracts/dependency_object_interface.h"
#include "persistence/serializer/host_serializer.h"
#include "simulation/snapshots/snapshot_component.h"
#include "simulation/stepper/consistent_physics_service.h"

namespace Morn::Entities {
class PhysicsEntity_Base;
}

namespace Morn::Tactics {

class APhysicsEntityIntersectionArea : public Vt::Snapshots::ASnapshotComponent,
                                       public Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService {
  ENGINE_TYPE(APhysicsEntityIntersectionArea, "Morn.TacticalMode.APhysicsEntityIntersectionArea", Vt::Snapshots::ASnapshotComponent)

 public:
  static void reflect(engine::TypeBuilder<APhysicsEntityIntersectionArea>& t);
  static void registerSceneMembers();

  // Snapshots write the entity as its instance id; reading finds it in the entity registry
  // (none when it is not registered any more).
  struct IntersectingEntity : Vt::Serializer::ICustomHostSerialization {
    static constexpr size_t kHostMinBytes = 13;
    engine::Ref<Entities::PhysicsEntity_Base> entity;
    bool exited = false;
    int32_t lastStayStep = 0;
    int32_t enteredStep = 0;
    void serialize(Vt::Serializer::HostSerializer& s) const override;
    void deserialize(Vt::Serializer::HostSerializer& s) override;
  };

  static constexpr int32_t accidentalHopProtectionSteps = 6;

  APhysicsEntityIntersectionArea() = default;
  // A copy keeps the authored layer mask; the list is run-time state.
  APhysicsEntityIntersectionArea(const APhysicsEntityIntersectionArea& o)
      : Vt::Snapshots::ASnapshotComponent(o), entitiesLayerMask(o.entitiesLayerMask) {}
  ~APhysicsEntityIntersectionArea() override;

  [[nodiscard]] const std::vector<IntersectingEntity>& intersectingEntities() const { return _intersectingEntities; }
  // Replaces the list and moves the change subscriptions from the old entities to the new.
  void setIntersectingEntities(std::vector<IntersectingEntity> records);
  // Any record, pending exit or not.
  [[nodiscard]] bool entityStillIntersecting(const Entities::PhysicsEntity_Base& entity) const;

  [[nodiscard]] Vt::Serializer::LayerMask sceneLayerMask() const {
    return {static_cast<int32_t>(entitiesLayerMask.value)};
  }
  void setSceneLayerMask(Vt::Serializer::LayerMask m) { entitiesLayerMask.value = static_cast<uint32_t>(m.value); }

  // Contact handling in the given step (the trigger hooks pass the stepper's step).
  void entityTouching(Entities::PhysicsEntity_Base& entity, int32_t step);
  void entityLeft(Entities::PhysicsEntity_Base& entity, int32_t step);
  // Removes the records whose exit has become final by this step.
  void dropFinalExits(int32_t step);

  Action beforePhysics2D() const override;

  // Cheat-menu rows: the area's name, then each entity with the seconds since it entered.
  [[nodiscard]] std::vector<std::string> intersectingEntitiesLines(float time, float deltaTime) const;
  Vt::Essentials::CheatGui::Cursor DrawIntersectingEntities(Vt::Essentials::CheatGui::Cursor cursor);

  // Raised when the list gains or loses an entity and when a listed entity reports a change.
  engine::Event<> IntersectionsChanged;
  engine::LayerMask entitiesLayerMask = engine::LayerMask::all();

 protected:
  virtual void entered(const IntersectingEntity& record) { (void)record; }
  virtual void exited(const IntersectingEntity& record) { (void)record; }
  virtual void beforePhysics() { dropFinalExits(currentStep()); }
  [[nodiscard]] static int32_t currentStep();

  void onEnable() override;
  void onDisable() override;
  void onTriggerBegin(engine::Collider2D& other) override;
  void onTriggerStay(engine::Collider2D& other) override;
  void onTriggerEnd(engine::Collider2D& other) override;

  std::vector<IntersectingEntity> _intersectingEntities;

 private:
  Entities::PhysicsEntity_Base* entityOf(engine::Collider2D& collider) const;
  void removeAt(std::size_t index);
  void subscribe(Entities::PhysicsEntity_Base* entity);
  void unsubscribe(Entities::PhysicsEntity_Base* entity);
  void entityChanged(Vt::Essentials::IDependencyObject* changed);
  bool registered_ = false;
};

}  // namespace Morn::Tactics
