// A holding area: entities inside stop once they have passed its target point, until the
// named scene event releases the area for the rest of the run.
#pragma once
#include <string>

#include "engine/async/event.h"
#include "engine/base/math/vec2.h"
#include "scenes/serialization/scene_attributes.h"
#include "tactics/areas/physics_entity_intersection_area.h"

namespace Morn::Tactics {

class WaitArea : public APhysicsEntityIntersectionArea, public Vt::Serializer::ISerializableReference {
  ENGINE_TYPE(WaitArea, "Morn.TacticalMode.WaitArea", APhysicsEntityIntersectionArea)

 public:
  static void reflect(engine::TypeBuilder<WaitArea>& t);
  static void registerSceneMembers();

  // The whole area holds, whatever the target point.
  static constexpr float kWholeArea = -1.0f;

  WaitArea() = default;
  WaitArea(const WaitArea& o)
      : APhysicsEntityIntersectionArea(o), eventId(o.eventId), AreaTargetPointNormalizedX(o.AreaTargetPointNormalizedX),
        RefID(o.RefID) {}

  [[nodiscard]] int32_t getRefID() const override { return RefID; }
  void setRefID(int32_t id) override { RefID = id; }

  int32_t order() const override;
  Action updateConsistent() const override;

  // After the physics step: sets the waiting flag of every entity inside.
  void handleWaitArea();

  [[nodiscard]] bool triggered() const { return Triggered; }
  void setTriggered(bool value) { Triggered = value; }
  [[nodiscard]] engine::Vec2 targetPoint() const { return targetPoint_; }

  engine::Event<Entities::PhysicsEntity_Base*> EntityEntered;
  std::string eventId;
  float AreaTargetPointNormalizedX = 0.5f;
  int32_t RefID = 0;

 protected:
  void entered(const IntersectingEntity& record) override;
  void exited(const IntersectingEntity& record) override;
  void onEnable() override;
  void onDisable() override;

 private:
  void release() { Triggered = true; }
  void computeTargetPoint();

  bool Triggered = false;
  engine::Vec2 targetPoint_{};
  std::string registeredEventId_;
  bool eventRegistered_ = false;
};

}  // namespace Morn::Tactics
