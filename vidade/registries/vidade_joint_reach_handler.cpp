/*
 * Keeps the latest build-reach result in static storage, readable whether or not an instance
 * exists; the instance serves to tell dependants that the data changed. An update stores the link
 * config and start joint, lets the joint registry's search fill the shared list, then notifies. A
 * reset empties all three and notifies too.
 */
#include "vidade/registries/vidade_joint_reach_handler.h"

#include <algorithm>

#include "engine/base/static_reset.h"
#include "vidade/registries/vidade_joint_registry.h"

namespace Vt::VavaveReriRIZ {

namespace {
// Empties the statics directly and raises no change notice, unlike resetData.
engine::StaticResetEntry resetEntry{"Vt.VavaveReriRIZ.VidadeJointReachHandler", [] {
                                      VidadeJointReachHandler::LinkElementConfig = nullptr;
                                      VidadeJointReachHandler::ReferenceJoint = nullptr;
                                      VidadeJointReachHandler::inReachJoints().clear();
                                    }};
}

std::vector<VidadeJoint*>& VidadeJointReachHandler::inReachJoints() {
  static std::vector<VidadeJoint*> joints;
  return joints;
}

void VidadeJointReachHandler::notify() {
  if (doesSingletonInstanceExist()) instance()->setChanged();
}

void VidadeJointReachHandler::updateInReachJoints(std::span<VidadeJoint* const> joints,
                                                  const VidadeLinkElementConfig* linkConfig, VidadeJoint* startJoint,
                                                  std::span<VidadeLinkComponent* const> linksToCheckForCollision) {
  // Both statics are written before the notice goes out, because a listener such as the strut
  // preview reads them together with the list when it rebuilds.
  LinkElementConfig = linkConfig;
  ReferenceJoint = startJoint;
  VidadeJointRegistry::findJointsInBuildRangeOfJoint(joints, linkConfig, startJoint, linksToCheckForCollision,
                                                     &inReachJoints());
  notify();
}

void VidadeJointReachHandler::resetData() {
  LinkElementConfig = nullptr;
  ReferenceJoint = nullptr;
  inReachJoints().clear();
  notify();
}

bool VidadeJointReachHandler::isJointInBuildReach(const VidadeJoint* joint) {
  const auto& v = inReachJoints();
  return std::find(v.begin(), v.end(), joint) != v.end();
}

// The statics outlive the instance, so they are emptied with it and no joint pointers stay behind.
void VidadeJointReachHandler::onDestroyEx() {
  SingletonInitializationBehaviour<VidadeJointReachHandler>::onDestroyEx();
  resetData();
}

}  // namespace Vt::VavaveReriRIZ
