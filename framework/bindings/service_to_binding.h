// A binding read from a service; a service that is not a binding is awaited, so the binding
// finishes its start-up only after the service has finished its own.
#pragma once
#include <string>

#include "framework/bindings/binding.h"

namespace Vt::Essentials {

template <class TService, class TData>
class ServiceToBinding : public Binding<TData> {
 public:
  ServiceToBinding() = default;
  ServiceToBinding(const ServiceToBinding& o) : Binding<TData>(o), sourceName(o.sourceName) {}

  std::string sourceName;
  ServiceField<TService> source{};  // looked up at start-up, not owned

 protected:
  using Binding<TData>::getData;
  // Receives null when the service was not found.
  virtual TData getData(TService* service) {
    (void)service;
    throw engine::NotImplementedError("The method or operation is not implemented.");
  }

  TData getData() override {
    if constexpr (std::is_pointer_v<ServiceField<TService>>)
      return getData(source);
    else
      return getData(source.get());
  }

  engine::Routine awakeEx() override {
    co_yield InitializationBehaviour<>::WaitAll{Binding<TData>::awakeEx(),
                                                this->getService(source, sourceName, false, true, true)};
  }
};

}  // namespace Vt::Essentials
