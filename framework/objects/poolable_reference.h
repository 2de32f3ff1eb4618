// A reference to a component of a pooled copy that turns null once the copy has gone back
// to its pool or has been taken into use again since the reference was set.
#pragma once
#include <cstdint>

#include "engine/base/log.h"
#include "engine/core/ref.h"
#include "framework/objects/object_pool_controller.h"

namespace Vt::Essentials {

template <class T>
class PoolableReference {
 public:
  PoolableReference() = default;
  explicit PoolableReference(T* component) { set(component); }
  PoolableReference(const PoolableReference& o) = default;
  PoolableReference& operator=(const PoolableReference& o) = default;

  void set(T* component) { set(component, false); }
  void set(T* component, bool allowNonePoolable) {
    if (!component || !component->isAlive()) {
      reset();
      return;
    }
    component_ = component;
    pooledObj_ = component->template getComponent<PoolableObject>();
    if (pooledObj_) {
      usageCount_ = pooledObj_->getUsageCount();
    } else {
      usageCount_ = 0;
      if (!allowNonePoolable) engine::Log::error("Object for PoolableReference must be poolable", component);
    }
  }

  T* get() {
    T* c = component_.get();
    if (!c) return nullptr;
    PoolableObject* po = pooledObj_.get();
    if (!po) return c;
    if (po->getUsageCount() == usageCount_ && !po->isDeactivated()) return c;
    pooledObj_ = nullptr;
    component_ = nullptr;
    return nullptr;
  }

  void reset() {
    pooledObj_ = nullptr;
    usageCount_ = 0;
    component_ = nullptr;
  }

 private:
  engine::Ref<PoolableObject> pooledObj_;
  std::int32_t usageCount_ = 0;
  engine::Ref<T> component_;
};

}  // namespace Vt::Essentials
