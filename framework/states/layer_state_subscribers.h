// The subscribers of a state manager's transitions, grouped by order key (ascending) and
// called in subscription order within a key. Deliveries walk a snapshot, so subscribers may
// subscribe or unsubscribe while being called; a throwing subscriber is logged and the rest
// still hear the transition.
#pragma once
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "framework/contracts/delegate.h"
#include "framework/states/layer_state_callback_order.h"
#include "framework/states/layer_state_transition.h"

namespace engine {
class Object;
}

namespace Vt::Essentials {

using OnLayerStateChanged = Delegate<void(const LayerStateTransition&)>;

class LayerStateSubscribers {
 public:
  static constexpr int kDefaultOrder = -1;

  // The owner's key when it implements ILayerStateCallbackOrder, else -1.
  template <class T>
  static int orderKeyOf(const T* owner) {
    if constexpr (std::is_base_of_v<ILayerStateCallbackOrder, T>) {
      return owner ? owner->layerStateCallbackOrder() : kDefaultOrder;
    } else if constexpr (std::is_polymorphic_v<T>) {
      auto* o = dynamic_cast<const ILayerStateCallbackOrder*>(owner);
      return o ? o->layerStateCallbackOrder() : kDefaultOrder;
    } else {
      (void)owner;
      return kDefaultOrder;
    }
  }

  void subscribe(OnLayerStateChanged callback, int orderKey);
  // Removes the last equal entry under the key; an emptied group stays as an empty entry.
  // False when the key has no group or the group does not hold the callback.
  bool unsubscribe(OnLayerStateChanged callback, int orderKey);

  // Calls every subscriber of the snapshot taken now. Failures are logged with `context`.
  void deliver(const LayerStateTransition& transition, const engine::Object* context) const;

  std::size_t count() const { return flat_ ? flat_->size() : 0; }
  // Number of order keys with an entry (empty groups included).
  std::size_t groupCount() const { return groups_.size(); }

 private:
  void rebuild();

  std::map<int, std::vector<OnLayerStateChanged>> groups_;
  // Every subscriber in delivery order; replaced, never changed in place.
  std::shared_ptr<const std::vector<OnLayerStateChanged>> flat_;
};

}  // namespace Vt::Essentials
