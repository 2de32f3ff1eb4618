// Ref<T>: how components refer to other engine objects. False (and equal to nullptr) once the
// target is destroyed; `->` on a dead reference throws MissingReferenceError. While an object
// tree is cloned, every Ref copied is recorded so the clone can point at its own copies.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>

#include "engine/base/exceptions.h"
#include "engine/core/object.h"

namespace engine {

// Thread-local record of the references copied while a clone is in progress.
class CloneContext {
 public:
  using Remap = void (*)(void* ref, const std::unordered_map<const Object*, Object*>& map);

  CloneContext();
  ~CloneContext();
  CloneContext(const CloneContext&) = delete;
  CloneContext& operator=(const CloneContext&) = delete;

  static CloneContext* active();
  void record(void* ref, Remap remap) { refs_[ref] = remap; }
  void forget(void* ref) { refs_.erase(ref); }
  // Points every recorded reference whose target is a key of `map` at the mapped object.
  void remapAll(const std::unordered_map<const Object*, Object*>& map);

 private:
  std::unordered_map<void*, Remap> refs_;
  CloneContext* previous_;
};

template <class T>
class Ref {
 public:
  using element_type = T;

  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) life_ = static_cast<const Object*>(p)->liveness();
  }
  Ref(T& p) : Ref(&p) {}
  Ref(const Ref& o) : life_(o.life_), ptr_(o.ptr_) { recordClone(); }
  Ref(Ref&& o) noexcept : life_(std::move(o.life_)), ptr_(o.ptr_) {
    o.ptr_ = nullptr;
    recordClone();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(o.getUnchecked()) {
    if (!o) reset();
  }
  ~Ref() {
    if (auto* c = CloneContext::active()) c->forget(this);
  }
  Ref& operator=(const Ref& o) {
    life_ = o.life_;
    ptr_ = o.ptr_;
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    life_ = std::move(o.life_);
    ptr_ = o.ptr_;
    o.ptr_ = nullptr;
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    reset();
    return *this;
  }

  void reset() {
    life_.reset();
    ptr_ = nullptr;
  }
  bool alive() const { return ptr_ && life_ && life_->alive; }
  explicit operator bool() const { return alive(); }
  // Null when unset or dead.
  T* get() const { return alive() ? ptr_ : nullptr; }
  // The stored pointer even when dead (identity only; never dereference).
  T* getUnchecked() const { return ptr_; }
  // Throws NullReferenceError when unset, MissingReferenceError when the target was destroyed.
  T* operator->() const { return &checked(); }
  T& operator*() const { return checked(); }
  T& checked() const {
    if (!ptr_) throw NullReferenceError("Object reference not set to an instance of an object.");
    if (!life_ || !life_->alive)
      throw MissingReferenceError("The object of type '" + std::string(typeid(T).name()) +
                                  "' has been destroyed but you are still trying to access it.");
    return *ptr_;
  }
  // Was it ever set (also true for a dead target)?
  bool isSet() const { return ptr_ != nullptr; }

  friend bool operator==(const Ref& a, std::nullptr_t) { return !a.alive(); }
  friend bool operator!=(const Ref& a, std::nullptr_t) { return a.alive(); }
  // Dead references equal nothing but other dead/unset references (a destroyed entry equals none).
  template <class U>
  friend bool operator==(const Ref& a, const Ref<U>& b) {
    const Object* pa = a.get();
    const Object* pb = b.get();
    return pa == pb;
  }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  void recordClone() {
    if (ptr_) {
      if (auto* c = CloneContext::active()) c->record(this, &remapThunk);
    }
  }
  static void remapThunk(void* self, const std::unordered_map<const Object*, Object*>& map) {
    auto* r = static_cast<Ref*>(self);
    auto it = map.find(static_cast<const Object*>(r->ptr_));
    if (it == map.end()) return;
    if (auto* t = dynamic_cast<T*>(it->second)) *r = Ref(t);
  }

  std::shared_ptr<const Liveness> life_;
  T* ptr_ = nullptr;
};

}  // namespace engine
