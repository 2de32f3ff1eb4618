// The untyped view of a binding (is it bound, is a change in flight) and the process-wide
// selector that makes bindings answer their previous or their current datum.
#pragma once
#include <vector>

#include "framework/contracts/delegate.h"
#include "framework/contracts/dependency_object_interface.h"

namespace Vt::Essentials {

// Takes wasBoundBefore.
using OnBindingDataChanged = Delegate<void(bool)>;

// Multicast list with delegate rules: called in subscription order, duplicates allowed,
// removal drops the most recent equal entry.
class OnBindingDataChangedList {
 public:
  void add(OnBindingDataChanged d) { items_.push_back(d); }
  bool remove(OnBindingDataChanged d) {
    for (auto i = items_.size(); i-- > 0;) {
      if (items_[i] == d) {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
      }
    }
    return false;
  }
  bool empty() const { return items_.empty(); }
  const std::vector<OnBindingDataChanged>& items() const { return items_; }
  void clear() { items_.clear(); }

 private:
  std::vector<OnBindingDataChanged> items_;
};

class IBinding : public virtual IDependencyObject {
 public:
  virtual void subscribeOnDataChanged(OnBindingDataChanged callback) = 0;
  virtual void unsubscribeOnDataChanged(OnBindingDataChanged callback) = 0;
  virtual bool isBound() const = 0;
  virtual bool isChanging() const = 0;
};

// Which datum a binding answers.
enum class BindingData : int { Previous = 0, Current = 1 };

// The selector slot (the C# static `Binding.CheckDataToReturn`; a separate name because the
// typed `Binding<TData>` template owns the name `Binding`). Unset: bindings answer current.
class BindingSelector {
 public:
  using Data = BindingData;
  using CheckDataToReturn = Delegate<BindingData(IBinding*)>;

  static CheckDataToReturn get() { return current_; }
  static void set(CheckDataToReturn selector) { current_ = selector; }
  static void unset() { current_ = CheckDataToReturn(); }
  static bool isSet() { return static_cast<bool>(current_); }
  // What a binding answers right now (Current while unset).
  static BindingData dataFor(IBinding* binding) { return current_ ? current_(binding) : BindingData::Current; }

  // Saves the slot and restores it at scope end (also on exceptions).
  class Scope {
   public:
    Scope() : saved_(current_) {}
    explicit Scope(CheckDataToReturn selector) : saved_(current_) { current_ = selector; }
    ~Scope() { current_ = saved_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    CheckDataToReturn saved_;
  };

 private:
  static inline CheckDataToReturn current_{};
};

}  // namespace Vt::Essentials
