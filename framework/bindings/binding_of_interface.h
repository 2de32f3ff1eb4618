// The typed view of a binding that consumers receive as a service: its datum (previous or
// current, as the process-wide selector decides) and a change callback with before and after.
#pragma once
#include "framework/contracts/binding_interface.h"
#include "framework/contracts/delegate.h"

namespace Vt::Essentials {

// Takes (before, after).
template <class T>
using OnBindingDataChangedOf = Delegate<void(const T&, const T&)>;

template <class T>
class IBindingOf : public virtual IBinding {
 public:
  virtual void subscribeDataChanged(OnBindingDataChangedOf<T> callback) = 0;
  virtual void unsubscribeDataChanged(OnBindingDataChangedOf<T> callback) = 0;
  virtual const T& data() const = 0;
};

}  // namespace Vt::Essentials
