// A key binding whose key comes from a source binding.
#pragma once
#include <string>

#include "framework/bindings/binding_to_binding.h"
#include "framework/bindings/key_binding.h"

namespace Vt::Essentials {

// On each evaluation, maps the source's current datum to a key and leaves it to the base to derive
// the datum again only when that key differs. It does not subscribe to the source, so this class
// triggers no evaluation when the source changes.
template <class TSource, class TKey, class TData>
class BindingToKeyBinding : public KeyBinding<TKey, TData> {
 public:
  BindingToKeyBinding() = default;
  BindingToKeyBinding(const BindingToKeyBinding& o) : KeyBinding<TKey, TData>(o), sourceName(o.sourceName) {}

  std::string sourceName;
  IBindingOf<TSource>* source = nullptr;

 protected:
  using KeyBinding<TKey, TData>::getKey;
  virtual TKey getKey(const TSource& sourceData) {
    (void)sourceData;
    throw engine::NotImplementedError("The method or operation is not implemented.");
  }

  TKey getKey() override {
    if (detail::liveSource(source, life_)->isBound()) return getKey(source->data());
    // An unbound source gives the default key: a null key ends in an empty datum, while int 0
    // still reaches getData(key).
    return TKey{};
  }

  engine::Routine awakeEx() override {
    (void)this->getService(source, sourceName, false, true, true);
    life_ = detail::livenessOfService(source);
    return KeyBinding<TKey, TData>::awakeEx();
  }

 private:
  std::shared_ptr<const engine::Liveness> life_;
};

}  // namespace Vt::Essentials
