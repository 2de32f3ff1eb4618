// A multicast list of delegates with delegate rules (subscription order, duplicates allowed,
// removal of the most recent equal entry). A call walks the list as it was when the call
// began, and one failing subscriber does not keep the others from being called.
#pragma once
#include <cstddef>
#include <exception>
#include <memory>
#include <vector>

#include "framework/contracts/delegate.h"

namespace Vt::Essentials {

template <class Sig>
class DelegateList;

template <class... Args>
class DelegateList<void(Args...)> {
 public:
  using Item = Delegate<void(Args...)>;

  void add(Item d) {
    if (!d) return;
    auto next = items_ ? std::make_shared<std::vector<Item>>(*items_) : std::make_shared<std::vector<Item>>();
    next->push_back(d);
    items_ = std::move(next);
  }
  bool remove(Item d) {
    if (!items_) return false;
    for (auto i = items_->size(); i-- > 0;) {
      if ((*items_)[i] == d) {
        auto next = std::make_shared<std::vector<Item>>(*items_);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        items_ = std::move(next);
        return true;
      }
    }
    return false;
  }
  bool empty() const { return !items_ || items_->empty(); }
  std::size_t count() const { return items_ ? items_->size() : 0; }
  void clear() { items_.reset(); }

  // Each subscriber's exception goes to onError(std::exception_ptr) and the walk goes on.
  template <class OnError>
  void invokeEach(OnError&& onError, Args... args) const {
    const auto snapshot = items_;
    if (!snapshot) return;
    for (const Item& d : *snapshot) {
      try {
        d(args...);
      } catch (...) {
        onError(std::current_exception());
      }
    }
  }

 private:
  std::shared_ptr<const std::vector<Item>> items_;
};

}  // namespace Vt::Essentials
