// A component that builds a list of entries and can say how many it has created.
#pragma once

namespace Vt::Essentials {

class IListCreator {
 public:
  virtual ~IListCreator() = default;
  virtual int instanceCount() const = 0;
};

}  // namespace Vt::Essentials
