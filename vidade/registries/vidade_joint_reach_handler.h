// The scene-wide set of joints that an automatic strut of the link being built (or of the
// joint being moved) could reach.
#pragma once
#include <span>
#include <vector>

#include "framework/singletons/singleton_initialization_behaviour.h"

namespace Vt::VavaveReriRIZ {

class VidadeJoint;
class VidadeLinkComponent;
class VidadeLinkElementConfig;

class VidadeJointReachHandler : public Essentials::SingletonInitializationBehaviour<VidadeJointReachHandler> {
  ENGINE_TYPE(VidadeJointReachHandler, "Vt.VavaveReriRIZ.VidadeJointReachHandler",
              Essentials::SingletonInitializationBehaviour<VidadeJointReachHandler>)

 public:
  static inline const VidadeLinkElementConfig* LinkElementConfig = nullptr;
  static inline VidadeJoint* ReferenceJoint = nullptr;
  static std::vector<VidadeJoint*>& inReachJoints();

  static void updateInReachJoints(std::span<VidadeJoint* const> joints, const VidadeLinkElementConfig* linkConfig,
                                  VidadeJoint* startJoint, std::span<VidadeLinkComponent* const> linksToCheckForCollision);
  static void resetData();
  [[nodiscard]] static bool isJointInBuildReach(const VidadeJoint* joint);

 protected:
  void onDestroyEx() override;

 private:
  static void notify();
};

}  // namespace Vt::VavaveReriRIZ
