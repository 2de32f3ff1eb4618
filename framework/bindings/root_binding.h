// A binding whose datum is set from code: `set` publishes it at the next drain of the update
// queue, `setImmediate` at once (unless a change of it is still in flight).
#pragma once
#include "framework/bindings/binding.h"

namespace Vt::Essentials {

template <class TData>
class RootBinding : public Binding<TData> {
 public:
  RootBinding() = default;
  // The stored datum is run-time state: a copy starts without one.
  RootBinding(const RootBinding& other) : Binding<TData>(other) {}

  void set(TData data) {
    _data = std::move(data);
    this->updateBinding();
  }
  virtual void setImmediate(TData data) {
    _data = std::move(data);
    this->updateBindingImmediate();
  }
  // What the next evaluation publishes (kept across disable and enable).
  const TData& storedData() const { return _data; }

 protected:
  TData getData() override { return _data; }

 private:
  TData _data{};
};

}  // namespace Vt::Essentials
