// A binding derived from a key: the datum is derived again only when the key changes (or the
// binding was reset), so an expensive lookup runs once per key.
#pragma once
#include "framework/bindings/binding.h"

namespace Vt::Essentials {

template <class TKey, class TData>
class KeyBinding : public Binding<TData> {
 public:
  KeyBinding() = default;
  KeyBinding(const KeyBinding& o) : Binding<TData>(o) {}

  bool isKeyCached() const { return _isKeyCached; }
  const TKey& cachedKey() const { return _cachedKey; }

 protected:
  using Binding<TData>::getData;
  virtual TKey getKey() { throw engine::NotImplementedError("The method or operation is not implemented."); }
  virtual TData getData(const TKey& key) {
    (void)key;
    throw engine::NotImplementedError("The method or operation is not implemented.");
  }

  TData getData() override {
    TKey key = getKey();
    if (_isKeyCached && GenericEqualityComparer::equals<TKey>(key, _cachedKey)) return this->dataCurrent();
    // While a change is in flight this datum is dropped and computed again next wave; a key
    // remembered now would make that evaluation keep the old datum.
    if (!this->isChanging()) {
      _cachedKey = key;
      _isKeyCached = true;
    }
    if constexpr (BindingDataTraits<TKey>::isReference) {
      if (BindingDataTraits<TKey>::isNull(key)) return TData{};
    }
    return getData(key);
  }

  void resetBinding() override {
    _isKeyCached = false;
    _cachedKey = TKey{};
    Binding<TData>::resetBinding();
  }

 private:
  bool _isKeyCached = false;
  TKey _cachedKey{};
};

}  // namespace Vt::Essentials
