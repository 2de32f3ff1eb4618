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
    life_.capture(_data);
    this->updateBinding();
  }
  virtual void setImmediate(TData data) {
    _data = std::move(data);
    life_.capture(_data);
    this->updateBindingImmediate();
  }
  // What the next evaluation publishes (kept across disable and enable); null once a stored
  // object was destroyed.
  const TData& storedData() const { return life_.live(_data); }

 protected:
  TData getData() override { return storedData(); }

 private:
  TData _data{};
  detail::DatumLife<TData> life_;
};

}  // namespace Vt::Essentials
