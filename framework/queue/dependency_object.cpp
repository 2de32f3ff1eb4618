#include "framework/queue/dependency_object.h"

#include "engine/base/scope_guard.h"

namespace Vt::Essentials {

void DependencyObject::subscribeChanged(DependencyChanged callback) {
  for (auto& e : changed_) {
    if (e.callback == callback) {
      e.subscribed = true;
      return;
    }
  }
  changed_.push_back(Entry{callback, true});
}

void DependencyObject::unsubscribeChanged(DependencyChanged callback) {
  for (auto& e : changed_) {
    if (e.callback == callback) {
      e.subscribed = false;
      return;
    }
  }
}

std::size_t DependencyObject::subscriberCount() const {
  std::size_t n = 0;
  for (const auto& e : changed_)
    if (e.subscribed) ++n;
  return n;
}

void DependencyObject::setChanged() {
  // Deliver from a snapshot: subscribers may (un)subscribe while they are told. The outermost
  // notice reuses one buffer; nested notices use their own.
  std::vector<DependencyChanged> local;
  std::vector<DependencyChanged>& snap = delivering_ == 0 ? snapshot_ : local;
  snap.clear();
  for (const auto& e : changed_)
    if (e.subscribed) snap.push_back(e.callback);
  ++delivering_;
  engine::ScopeGuard done([this, &snap] {
    --delivering_;
    snap.clear();
  });
  for (std::size_t i = 0; i < snap.size(); ++i) snap[i](this);
}

}  // namespace Vt::Essentials
