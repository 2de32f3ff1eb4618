// An update waiting in the deferred update queue: a callback without arguments or result.
#pragma once
#include "framework/contracts/delegate.h"

namespace Vt::Essentials::Dependency {

using DependencyAction = Delegate<void()>;

}  // namespace Vt::Essentials::Dependency
