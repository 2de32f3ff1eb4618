/*
 * Passes the wait area's two events on as its own while enabled, and lists the entities inside on
 * request.
 */
#include "levels/finish/wait_area_finish_area.h"

namespace Vt::GameSDK::Levels {

void WaitAreaFinishArea::resolve() {
  // A configured area wins over the component on the same object. Enabling tries again if creation
  // found none.
  if (!waitArea) waitArea = getComponent<Morn::Tactics::WaitArea>();
}

void WaitAreaFinishArea::onCreate() {
  InitializationBehaviour::onCreate();
  entities_.reserve(8);
  resolve();
}

void WaitAreaFinishArea::onEnableEx() {
  InitializationBehaviour::onEnableEx();
  resolve();
  Morn::Tactics::WaitArea* area = waitArea.get();
  // A second subscription would overwrite the tokens, leaving the first pair impossible to remove.
  if (!area || subscribed_) return;
  changed_ = area->IntersectionsChanged.add([this] { IntersectionsChanged(); });
  entered_ = area->EntityEntered.add([this](Morn::Entities::PhysicsEntity_Base* e) { EntityEntered(e); });
  subscribed_ = area;
}

void WaitAreaFinishArea::onDisableEx() {
  // Removes from the area subscribed to, even if waitArea has been pointed elsewhere since.
  if (Morn::Tactics::WaitArea* area = subscribed_.get()) {
    area->IntersectionsChanged.remove(changed_);
    area->EntityEntered.remove(entered_);
  }
  subscribed_ = nullptr;
  InitializationBehaviour::onDisableEx();
}

// The next call overwrites the returned list, so callers must copy what they keep.
const std::vector<Morn::Entities::PhysicsEntity_Base*>& WaitAreaFinishArea::intersectingEntities() const {
  // Rebuilt in place from the area's records (pending exits included); the buffer is reused.
  entities_.clear();
  if (const Morn::Tactics::WaitArea* area = waitArea.get())
    for (const auto& record : area->intersectingEntities())
      if (record.entity) entities_.push_back(record.entity.get());
  return entities_;
}

}  // namespace Vt::GameSDK::Levels
