// A plain data object that components can depend on: subscribers hear `setChanged` in the
// order of their first subscription.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/contracts/dependency_object_interface.h"

namespace Vt::Essentials {

class DependencyObject : public virtual IDependencyObject {
 public:
  DependencyObject() = default;
  // A copy has no subscribers.
  DependencyObject(const DependencyObject& other) : IDependencyObject(other), depth_(other.depth_) {}
  DependencyObject& operator=(const DependencyObject& other) {
    depth_ = other.depth_;
    return *this;
  }
  ~DependencyObject() override = default;

  std::int32_t dependencyDepth() const override { return depth_; }
  void setDependencyDepth(std::int32_t depth) { depth_ = depth; }
  // A returning subscriber keeps the place of its first subscription.
  void subscribeChanged(DependencyChanged callback) override;
  void unsubscribeChanged(DependencyChanged callback) override;
  // Calls the subscribers as they were when the notice began: (un)subscribing during the
  // notice takes effect from the next one.
  virtual void setChanged();
  std::size_t subscriberCount() const;

 protected:
  std::int32_t depth_ = 0;

 private:
  struct Entry {
    DependencyChanged callback;
    bool subscribed;
  };
  std::vector<Entry> changed_;
  std::vector<DependencyChanged> snapshot_;
  int delivering_ = 0;
};

}  // namespace Vt::Essentials
