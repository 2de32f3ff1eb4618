// Anything a component can depend on: a source of change notices with a dependency depth.
#pragma once
#include <cstdint>

#include "framework/contracts/delegate.h"

namespace Vt::Essentials {

class IDependencyObject;

// Receives the object that changed.
using DependencyChanged = Delegate<void(IDependencyObject*)>;

class IDependencyObject {
 public:
  virtual ~IDependencyObject() = default;
  virtual std::int32_t dependencyDepth() const = 0;
  virtual void subscribeChanged(DependencyChanged callback) = 0;
  virtual void unsubscribeChanged(DependencyChanged callback) = 0;
};

}  // namespace Vt::Essentials
