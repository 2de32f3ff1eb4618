// Base of the bridge's joints and links: element id, preview flag, rigid body, this step's
// queued contacts, and destruction that goes through the undo history.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/async/event.h"
#include "engine/core/ref.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "input/cursor/selectable_element.h"
#include "vidade/budget/construction_costs.h"
#include "vidade/configs/construction_element_config.h"
#include "vidade/configs/vidade_physics_solver_config.h"
#include "vidade/elements/frame_external_collision.h"

namespace Vt::VavaveReriRIZ {

class VidadeConstructionElement : public Essentials::InitializationBehaviour<>,
                                  public IConstructionCosts,
                                  public virtual GameSDK::IManipulateableElement {
  ENGINE_TYPE(VidadeConstructionElement, "Vt.VavaveReriRIZ.VidadeConstructionElement",
              Essentials::InitializationBehaviour<>)

 public:
  VidadeConstructionElement() = default;
  // Copies the authored values only (a template's copy starts uninitialised).
  VidadeConstructionElement(const VidadeConstructionElement& o);

  engine::Event<> SelectedChanged;

  // The next free element id; 1 at program start. Restoring a saved bridge sets it directly.
  static inline std::int32_t ElementIdCnt = 1;

  [[nodiscard]] std::int32_t elementId() const { return elementId_; }
  [[nodiscard]] bool isPreviewElement() const { return isPreviewElement_; }
  [[nodiscard]] bool isDestroying() const { return isDestroying_; }
  [[nodiscard]] bool isInitialized() const { return isInitialized_; }
  // Inside destroyElement: the removal's side effects wait until the removal is recorded.
  [[nodiscard]] bool isRemovingThroughHistory() const { return removingThroughHistory_; }

  std::vector<FrameExternalCollisionContainer>& frameExternalCollisions() { return frameExternalCollisions_; }
  const std::vector<FrameExternalCollisionContainer>& frameExternalCollisions() const {
    return frameExternalCollisions_;
  }
  void queueCollision(const engine::Collision2D& collision, bool fromCollisionStay);

  // The body of the element's own object (cached on first use; null when it has none).
  [[nodiscard]] engine::RigidBody2D* rigidBody() const;

  std::shared_ptr<ConstructionElementConfig> elementConfig;
  [[nodiscard]] const VidadePhysicsSolverConfig& physicsConfig() const { return physicsConfig_; }

  void initElement(bool isPreviewElement, std::int32_t elementId);
  void deInit();
  // Removes the element through the undo history; true when it was removed.
  bool destroyElement();

  void onSelected() { SelectedChanged.invoke(); }
  void onDeSelected() { SelectedChanged.invoke(); }
  // As a selectable element of the cursor: selection changes are published to the visuals.
  void OnSelected() override { onSelected(); }
  void OnDeSelected() override { onDeSelected(); }
  [[nodiscard]] bool CanBeManipulatedBy(const GameSDK::IElementManipulator*) const override {
    return isInitialized_ && !isPreviewElement_ && !isDestroying_;
  }

  [[nodiscard]] std::int32_t actualCosts() const override { return 0; }
  [[nodiscard]] virtual float rigidbodyMass() const { return 1.0f; }

  void setRigidbodyDynamic(bool enable);
  void setRigidbodyZeroParams();
  [[nodiscard]] bool isDynamic() const;
  [[nodiscard]] bool isMovedByHostPhysics() const;

  // Contact geometry shared by the link's force computation.
  [[nodiscard]] static float getMaximumImpulseFromCollision(const FrameExternalCollisionContainer& collision);
  // The speed gravity gives a body in one simulation step in `object`'s physics world: contacts
  // slower than this are resting (or rolling) contacts.
  [[nodiscard]] static float restingContactSpeed(const engine::SceneObject& object);
  [[nodiscard]] static engine::Vec2 getTotalCollisionImpulse(const FrameContact& contact);
  [[nodiscard]] static engine::Vec2 getForceFromImpulseClamped(engine::Vec2 impulse, float maxImpulse);

  static void resetStatics() { ElementIdCnt = 1; }

 protected:
  void negateElementId() {
    if (elementId_ > 0) elementId_ = -elementId_;
  }
  // An element destroyed by any means leaves its registry and the budget.
  void onDestroyEx() override;
  virtual void deInitElementImpl() = 0;
  virtual bool destroyElementImpl() = 0;

 private:
  std::vector<FrameExternalCollisionContainer> frameExternalCollisions_;
  // A component of the element's own object lives as long as the element; looked up once.
  mutable engine::RigidBody2D* rigidBody_ = nullptr;
  mutable bool rigidBodyLooked_ = false;
  VidadePhysicsSolverConfig physicsConfig_;
  std::int32_t elementId_ = 0;
  bool isPreviewElement_ = false;
  bool isDestroying_ = false;
  bool isInitialized_ = false;
  bool removingThroughHistory_ = false;
};

}  // namespace Vt::VavaveReriRIZ
