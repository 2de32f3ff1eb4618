// A host that tells its routine runners when it is disabled, so they stop at once.
#pragma once
#include "framework/contracts/delegate.h"

namespace Vt::Essentials {

class ICustomCoroutineBehaviour;
using CoroutineDisabled = Delegate<void(ICustomCoroutineBehaviour*)>;

class ICustomCoroutineBehaviour {
 public:
  virtual ~ICustomCoroutineBehaviour() = default;
  virtual void subscribeOnDisabled(CoroutineDisabled callback) = 0;
  virtual void unsubscribeOnDisabled(CoroutineDisabled callback) = 0;
};

}  // namespace Vt::Essentials
