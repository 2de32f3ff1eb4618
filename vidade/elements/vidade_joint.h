// A node of the bridge: a point mass for the solver and a body for the 2D physics. Grounded
// joints are the level's anchors; the others are built and removed by the edit commands.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/math/vec2.h"
#include "engine/core/ref.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigid_body_2d.h"
#include "vidade/elements/vidade_construction_element.h"

namespace Vt::VavaveReriRIZ {

class VidadeLinkComponent;
class VidadeJointRegistry;

class VidadeJoint : public VidadeConstructionElement {
  ENGINE_TYPE(VidadeJoint, "Vt.VavaveReriRIZ.VidadeJoint", VidadeConstructionElement)

 public:
  enum class InvalidMoveActionEnum : std::int32_t { Cancel = 0, DeleteLink = 1 };

  VidadeJoint() = default;
  VidadeJoint(const VidadeJoint& o);
  static void reflect(engine::TypeBuilder<VidadeJoint>& t);

  // Whether a move may delete links; installed by the joint handler, null by default.
  static inline std::function<bool()> MayDeleteJointOnMoveEval;
  static VidadeJointRegistry& jointsRegistry();
  static VidadeJointRegistry& previewJointsRegistry();

  // Authored.
  bool grounded_ = false;
  InvalidMoveActionEnum invalidMoveAction = InvalidMoveActionEnum::DeleteLink;

  void init(bool isPreviewElement, std::int32_t elementId);

  [[nodiscard]] bool grounded() const { return grounded_; }
  [[nodiscard]] VidadeJointElementConfig* jointElementConfig() const {
    return dynamic_cast<VidadeJointElementConfig*>(elementConfig.get());
  }
  [[nodiscard]] std::int32_t registryIndex() const { return registryIndex_; }
  [[nodiscard]] const std::vector<VidadeLinkComponent*>& attachedLinks() const { return attachedLinks_; }
  std::vector<VidadeLinkComponent*>& attachedLinksMutable() { return attachedLinks_; }
  [[nodiscard]] engine::Vec2 buildPosition() const { return buildPosition_; }

  [[nodiscard]] float vidadeJointMass();
  void updateMasses();
  void setMassDirty() { massDirty_ = true; }
  [[nodiscard]] bool massDirty() const { return massDirty_; }

  [[nodiscard]] bool allAttachedLinksValid() const;
  [[nodiscard]] bool isMovePositionValid() const;
  [[nodiscard]] bool wasCollisionThisFrame() const { return !frameExternalCollisions().empty(); }
  [[nodiscard]] bool isChainVidadeJoint() const;
  [[nodiscard]] bool hasDynamicParent() const { return static_cast<bool>(parentRigidBody_); }
  [[nodiscard]] engine::RigidBody2D* parentRigidBody() const { return parentRigidBody_.get(); }
  [[nodiscard]] bool canBeManipulated() const { return !grounded_; }
  [[nodiscard]] bool CanBeManipulatedBy(const GameSDK::IElementManipulator* manipulator) const override {
    return canBeManipulated() && VidadeConstructionElement::CanBeManipulatedBy(manipulator);
  }
  [[nodiscard]] const std::type_info& InputDelegatorType() const override;

  void attachLink(VidadeLinkComponent* link, int index);
  void detachLink(VidadeLinkComponent* link);
  // As detachLink for a link whose object is already gone (only its address is compared).
  void detachRemovedLink(const VidadeLinkComponent* link);
  void ignoreDynamicCollisions(VidadeLinkComponent* link, bool ignore);

  [[nodiscard]] engine::Vec2 getBodyPosition() const;
  [[nodiscard]] engine::Vec2 getBodyVelocity() const;

  engine::Vec2 frameImpactForce;
  engine::Vec2 parentRigidbodyForce;
  void addImpactForce(engine::Vec2 f) { frameImpactForce = frameImpactForce + f; }
  void addParentRigidbodyForce(engine::Vec2 f) { parentRigidbodyForce = parentRigidbodyForce + f; }
  void resetImpactForces() { frameImpactForce = engine::Vec2::zero(); }

  [[nodiscard]] std::int32_t actualCosts() const override;
  [[nodiscard]] float rigidbodyMass() const override;

  void updateAndValidateAttachedLinks();
  void updatePosition(engine::Vec2 movePosition_PS);

  // The drag's plane-position side (the cursor side lives with the element mover).
  engine::Vec2 startMove();
  // One drag update: onto the nearest joint within snapRadius_PS of the raw position (in cancel
  // mode only where every attached link stays valid), else to the aligned position.
  void moveUpdate(engine::Vec2 rawMovePosition_PS, engine::Vec2 alignedMovePosition_PS, float snapRadius_PS);
  void moveFinalized(engine::Vec2 moveStartPosition_PS);
  void moveCancelled(engine::Vec2 moveStartPosition_PS);

  static void resetStatics();

 protected:
  engine::Routine awakeEx() override;
  void deInitElementImpl() override;
  bool destroyElementImpl() override;

 private:
  std::vector<VidadeLinkComponent*> attachedLinks_;
  std::vector<engine::Collider2D*> parentRigidBodyColliders_;
  engine::Ref<engine::RigidBody2D> parentRigidBody_;
  engine::Vec2 buildPosition_;
  float vidadeJointMass_ = 0.0f;
  std::int32_t registryIndex_ = -1;
  bool massDirty_ = true;
};

}  // namespace Vt::VavaveReriRIZ
