// The named-service contract: the name under which a lookup by name finds a service.
#pragma once
#include <string>

namespace Vt::Essentials {

class IServiceName {
 public:
  virtual ~IServiceName() = default;
  virtual const std::string& injectName() const = 0;
};

}  // namespace Vt::Essentials
