/*
 * Allocates, measures, exchanges and frees the arrays the bridge solver works on. A state and a
 * computation result built for the same counts have matching break arrays, and positions and
 * velocities form a pair of their own, so the solver can trade blocks by swap instead of copying
 * elements. The arrays are allocated as persistent, and dispose passes the release on to each of
 * them.
 */
#include "simulation/solver/vidade_state.h"

#include <string>

#include "engine/base/exceptions.h"

namespace Vt::VidadePhysics {

using engine::Allocator;

VidadeJointPositionAndVelocity::VidadeJointPositionAndVelocity(int jointCount)
    : position(jointCount, Allocator::Persistent), velocity(jointCount, Allocator::Persistent) {}

void VidadeJointPositionAndVelocity::copyTo(VidadeJointPositionAndVelocity& other) const {
  position.copyTo(other.position);
  velocity.copyTo(other.velocity);
}

void VidadeJointPositionAndVelocity::dispose() {
  position.dispose();
  velocity.dispose();
}

// Both arrays are swapped together, so a position and its velocity stay from the same evaluation.
void swap(VidadeJointPositionAndVelocity& a, VidadeJointPositionAndVelocity& b) noexcept {
  swap(a.position, b.position);
  swap(a.velocity, b.velocity);
}

// The arrays start zero-filled, so masses count as bad until the caller writes positive ones, and
// each link joins joint 0 to itself.
VidadeState::VidadeState(int jointCount_, int linkCount_)
    : jointMasses(jointCount_, Allocator::Persistent),
      jointProperties(jointCount_, Allocator::Persistent),
      jointExternalForces(jointCount_, Allocator::Persistent),
      links(linkCount_, Allocator::Persistent),
      jointPosAndVel(jointCount_),
      linkBroken(linkCount_, Allocator::Persistent),
      linkBreakFactor(linkCount_, Allocator::Persistent),
      jointForces(jointCount_, Allocator::Persistent),
      linkCount(linkCount_),
      jointCount(jointCount_) {}

// Uses current positions, not originalLength, and does not ask whether the link is broken: joints
// at (0, 0) and (3, 4) give 5.
float VidadeState::getLinkLength(int linkIndex) const {
  if (linkIndex < 0 || linkIndex >= links.length())
    throw engine::IndexOutOfRangeError("[VidadeState] Link index " + std::to_string(linkIndex) + " out of range");
  const VidadeLink& link = links[linkIndex];
  const int n = jointPosAndVel.position.length();
  // Joint indices are data written by the caller, so they are checked before they index the
  // positions.
  if (link.jointFrom < 0 || link.jointFrom >= n || link.jointTo < 0 || link.jointTo >= n)
    throw engine::IndexOutOfRangeError("[VidadeState] Link " + std::to_string(linkIndex) +
                                       " refers to a joint out of range");
  return (jointPosAndVel.position[link.jointTo] - jointPosAndVel.position[link.jointFrom]).magnitude();
}

// linkCount and jointCount keep their values, so they do not tell whether the arrays still exist.
void VidadeState::dispose() {
  jointMasses.dispose();
  jointProperties.dispose();
  jointExternalForces.dispose();
  links.dispose();
  jointPosAndVel.dispose();
  linkBroken.dispose();
  linkBreakFactor.dispose();
  jointForces.dispose();
}

VidadeForceComputationResult::VidadeForceComputationResult(int jointCount, int linkCount)
    : jointAccelerations(jointCount, Allocator::Persistent),
      linkBroken(linkCount, Allocator::Persistent),
      linkBreakFactor(linkCount, Allocator::Persistent) {}

void VidadeForceComputationResult::dispose() {
  jointAccelerations.dispose();
  linkBroken.dispose();
  linkBreakFactor.dispose();
}

}  // namespace Vt::VidadePhysics
