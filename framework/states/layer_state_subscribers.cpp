/*
 * Keeps callbacks grouped by order key and delivers transitions from a flattened copy. A change to
 * the groups builds a fresh list instead of editing the old one, so a delivery in progress keeps
 * walking the list it started with.
 */
#include "framework/states/layer_state_subscribers.h"

#include "engine/base/exceptions.h"
#include "engine/base/log.h"

namespace Vt::Essentials {

void LayerStateSubscribers::subscribe(OnLayerStateChanged callback, int orderKey) {
  if (!callback) return;
  // Duplicates are kept and called once per entry.
  groups_[orderKey].push_back(callback);
  rebuild();
}

bool LayerStateSubscribers::unsubscribe(OnLayerStateChanged callback, int orderKey) {
  auto it = groups_.find(orderKey);
  if (it == groups_.end()) return false;
  auto& group = it->second;
  // Searches from the back, so among equal entries the latest goes and earlier ones stay.
  for (auto i = group.size(); i-- > 0;) {
    if (group[i] == callback) {
      group.erase(group.begin() + static_cast<std::ptrdiff_t>(i));
      rebuild();
      return true;
    }
  }
  return false;
}

void LayerStateSubscribers::rebuild() {
  auto flat = std::make_shared<std::vector<OnLayerStateChanged>>();
  for (const auto& [key, group] : groups_) flat->insert(flat->end(), group.begin(), group.end());
  flat_ = std::move(flat);
}

void LayerStateSubscribers::deliver(const LayerStateTransition& transition, const engine::Object* context) const {
  // A subscriber removed during delivery is still called this time; one added has to wait for a
  // later delivery.
  const auto snapshot = flat_;  // holds the list alive while subscribers change it
  if (!snapshot) return;
  for (const OnLayerStateChanged& callback : *snapshot) {
    // Caught per callback, so one failure does not keep the rest from hearing the transition.
    try {
      callback(transition);
    } catch (...) {
      engine::Log::error("[StateManager] A LayerStateChanged subscriber failed on " + transition.describe() + "\n" +
                             engine::describeException(std::current_exception()),
                         context);
    }
  }
}

}  // namespace Vt::Essentials
