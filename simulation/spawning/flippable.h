// An entity's mirrored facing, set on spawned objects and by tactical actions.
#pragma once

namespace Vt::GameSDK::ConsistentPhysics {

class IFlippable {
 public:
  virtual ~IFlippable() = default;
  virtual bool flipped() const = 0;
  virtual void setFlipped(bool flipped) = 0;
};

}  // namespace Vt::GameSDK::ConsistentPhysics
