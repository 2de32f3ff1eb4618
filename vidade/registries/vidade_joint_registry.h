// The list of initialised joints of one role (real or preview) in registration order, with the
// position, id and nearest-joint queries, joint merging and the build-reach search.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/async/event.h"
#include "engine/base/math/vec2.h"
#include "framework/contracts/dependency_object_interface.h"

namespace Vt::VavaveReriRIZ {

class VidadeJoint;
class VidadeLinkComponent;
class VidadeLinkElementConfig;

// A joint's saved form.
struct SerializedVidadeJoint {
  std::int32_t ElementId = 0;
  engine::Vec2 Position_PS;
  bool Grounded = false;
};

class VidadeJointRegistry {
 public:
  VidadeJointRegistry() = default;
  VidadeJointRegistry(const VidadeJointRegistry&) = delete;
  VidadeJointRegistry& operator=(const VidadeJointRegistry&) = delete;

  engine::Event<VidadeJoint*> JointChanged;
  std::vector<VidadeJoint*> elements;

  // The element's position: its current one when already listed.
  std::int32_t registerElement(VidadeJoint* joint);
  void unRegister(VidadeJoint* joint);
  // Destroys every non-grounded joint through the undo history.
  void destroyAllElements();
  [[nodiscard]] std::vector<SerializedVidadeJoint> getVidadeData() const;

  [[nodiscard]] static VidadeJoint* getVidadeJointAtPosition(std::span<VidadeJoint* const> elements,
                                                             engine::Vec2 position_PS);
  [[nodiscard]] static std::vector<VidadeJoint*> getVidadeJointsAtPosition(std::span<VidadeJoint* const> elements,
                                                                           engine::Vec2 position_PS);
  [[nodiscard]] static VidadeJoint* getVidadeJointWithId(std::span<VidadeJoint* const> elements,
                                                         std::int32_t elementId);
  // maxDistancePS <= 0: no limit. Ties keep the earlier joint.
  [[nodiscard]] static VidadeJoint* getNearestJointPosition_PS(std::span<VidadeJoint* const> elements,
                                                               engine::Vec2 position_PS,
                                                               engine::Vec2& nearestPosition_PS, float maxDistancePS);
  static void mergeJointsAtPosition(std::span<VidadeJoint* const> elements, engine::Vec2 position_PS);
  static void findJointsInBuildRangeOfJoint(std::span<VidadeJoint* const> elements,
                                            const VidadeLinkElementConfig* linkElementConfig, VidadeJoint* startJoint,
                                            std::span<VidadeLinkComponent* const> linksToCheckForCollision,
                                            std::vector<VidadeJoint*>* resultJoints);

 private:
  void onElementChanged(Essentials::IDependencyObject* changed);
};

}  // namespace Vt::VavaveReriRIZ
