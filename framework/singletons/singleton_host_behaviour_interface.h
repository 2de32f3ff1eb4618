// Marks the designated singleton of its type: singleton lookups only take components that
// answer true.
#pragma once

namespace Vt::Essentials {

class ISingletonHostBehaviour {
 public:
  virtual ~ISingletonHostBehaviour() = default;
  virtual bool isSingletonObject() const = 0;
};

}  // namespace Vt::Essentials
