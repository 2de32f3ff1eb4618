// A beam, road, track or cable between two joints: a spring for the solver and a body for the
// 2D physics. The solver's own link record is Vt::VidadePhysics::VidadeLink.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/async/event.h"
#include "engine/base/math/color.h"
#include "engine/base/math/vec2.h"
#include "engine/core/ref.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/joint_2d.h"
#include "vidade/elements/vidade_construction_element.h"

namespace Vt::VavaveReriRIZ {

class VidadeJoint;
class VidadeLinkRegistry;

class VidadeLinkComponent : public VidadeConstructionElement {
  ENGINE_TYPE(VidadeLinkComponent, "Vt.VavaveReriRIZ.VidadeLink", VidadeConstructionElement)

 public:
  [[nodiscard]] const std::type_info& InputDelegatorType() const override;
  // Overlap test tolerances of new links against existing ones.
  static constexpr float kMinOverlappingLinkAngle = 10.0f;          // degrees
  static constexpr float kMinOverlappingLinkJointDistance = 0.35f;  // plane units

  VidadeLinkComponent() = default;
  VidadeLinkComponent(const VidadeLinkComponent& o);
  static void reflect(engine::TypeBuilder<VidadeLinkComponent>& t);

  static VidadeLinkRegistry& linksRegistry();
  static VidadeLinkRegistry& previewLinksRegistry();

  engine::Event<> LengthChanged;
  engine::Event<> Broke;
  // Every link's break, for listeners of the whole bridge (its sounds).
  static inline engine::Event<VidadeLinkComponent&> AnyLinkBroke;

  // Authored.
  engine::Ref<engine::Collider2D> trackCollider;
  std::vector<engine::Ref<engine::SpringJoint2D>> springJoints;  // spring i ties the body to joint i
  bool logCollisionForces = false;

  void init(VidadeJoint* jointFrom, VidadeJoint* jointTo, bool isPreviewElement, bool isValid,
            std::int32_t elementId);
  void breakLink(engine::Vec2 joint0Force, engine::Vec2 joint1Force);

  [[nodiscard]] VidadeLinkElementConfig* linkElementConfig() const {
    return dynamic_cast<VidadeLinkElementConfig*>(elementConfig.get());
  }
  [[nodiscard]] bool isBroken() const { return isBroken_; }
  void setIsBroken(bool b);
  [[nodiscard]] bool isValid() const { return isValid_; }
  void setIsValid(bool v);
  [[nodiscard]] bool isTrack() const { return static_cast<bool>(trackCollider); }

  [[nodiscard]] float initialLinkLength() const { return initialLinkLength_; }
  [[nodiscard]] float currentLinkLength() const { return currentLinkLength_; }
  [[nodiscard]] std::int32_t registryIndex() const { return registryIndex_; }
  float textureScaleU = 1.0f;
  float lastBreakFactor = 0.0f;
  float jointCollisionBreakFactor = 0.0f;
  // The colour last written to the link's mesh and the per-vertex channels (created on first
  // use, one entry per vertex of the link's mesh); the bridge renderer reads them.
  engine::Color currentLinkBaseColor = engine::Color::white();
  std::vector<engine::Color32> linkMeshVertexColors;
  // Counts the writes of `linkMeshVertexColors` (changes below 1/128 are not written).
  std::uint32_t linkMeshColorWrites = 0;

  [[nodiscard]] float physicsSolverMass() const;
  [[nodiscard]] VidadeJoint* getJoint(int index) const;
  void setJoint(int index, VidadeJoint* joint);
  [[nodiscard]] VidadeJoint* getOtherJoint(const VidadeJoint* joint) const;
  [[nodiscard]] int getJointIndex(const VidadeJoint* joint) const;
  [[nodiscard]] engine::Vec2 getJointPosition(int index) const;
  [[nodiscard]] engine::Vec2 getAsVector(bool initialPositions) const;
  [[nodiscard]] engine::Vec2 getLengthVector() const;
  void getLinkPosRotFromJoints(engine::Vec2& position, float& angle, bool initialPositions) const;
  void updateUpsideDown();
  void updateLinkTransformFromJointPositions(bool initialPositions);
  void setSpringJointParameters();
  void updateSpringAnchorPositions();
  void ignoreDynamicCollisions();
  [[nodiscard]] float computeParabolaStrength() const;

  // Contacts and overlap geometry.
  void calculateFrameCollisionForces(const VidadePhysicsSolverConfig& physicsConfig);
  static void makeSureCollisionDoesNotAccelerateJoint(engine::Vec2& force, const VidadeJoint& joint,
                                                      engine::Vec2 bodyVelocity, const VidadePhysicsSolverConfig& config);
  void getFutureLinkPosRotFromJoints(engine::Vec2& position, float& angle, float moveDeltaTime) const;
  [[nodiscard]] bool doesOverlap(engine::Vec2 startPosition_PS, engine::Vec2 endPosition_PS) const;
  [[nodiscard]] static bool doesOverlap(engine::Vec2 linkPosFrom, engine::Vec2 linkPosTo, engine::Vec2 posFrom,
                                        engine::Vec2 posTo);
  [[nodiscard]] static bool isPositionNearLink(engine::Vec2 pos, engine::Vec2 posFrom, engine::Vec2 posTo);

  [[nodiscard]] std::int32_t actualCosts() const override;
  [[nodiscard]] float rigidbodyMass() const override;

  // A link removed through destroyElement leaves its joints only after its removal was recorded,
  // so an undo rebuilds the joints before the link. The destruction queues the detaches here.
  [[nodiscard]] static std::size_t pendingDetachCount() { return pendingDetaches().size(); }
  static void flushPendingDetaches(std::size_t from);

 protected:
  void deInitElementImpl() override;
  bool destroyElementImpl() override;

 private:
  struct PendingDetach {
    engine::Ref<VidadeJoint> joint;
    const VidadeLinkComponent* link;
  };
  static std::vector<PendingDetach>& pendingDetaches();

  std::array<engine::Ref<VidadeJoint>, 2> joints_;
  engine::Vec2 lastLayoutStart_;
  engine::Vec2 lastLayoutVector_;
  bool laidOut_ = false;
  float initialLinkLength_ = 0.0f;
  float currentLinkLength_ = 0.0f;
  std::int32_t registryIndex_ = -1;
  bool isBroken_ = false;
  bool isValid_ = false;
};

}  // namespace Vt::VavaveReriRIZ
