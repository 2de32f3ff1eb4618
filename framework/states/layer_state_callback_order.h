// Lets the owner of a layer-state subscriber choose when it hears transitions: lower keys are
// called first; owners without it are called with key -1.
#pragma once

namespace Vt::Essentials {

class ILayerStateCallbackOrder {
 public:
  virtual ~ILayerStateCallbackOrder() = default;
  virtual int layerStateCallbackOrder() const = 0;
};

}  // namespace Vt::Essentials
