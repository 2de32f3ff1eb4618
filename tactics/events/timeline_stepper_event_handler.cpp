/*
 * Links one named scene event to one timeline stepper for as long as the component is enabled.
 * Enabling registers handleEvent on the bus, disabling removes it, and each firing in between sets
 * the stepper's stepping to activateTimeline.
 */
#include "tactics/events/timeline_stepper_event_handler.h"

#include "engine/base/log.h"
#include "scenes/serialization/scene_attributes.h"
#include "scenes/serialization/scene_field_ids.h"
#include "tactics/events/events_manager.h"

namespace Morn {

void TimelineStepperEventHandler::registerSceneMembers() {
  namespace ids = Vt::Serializer::SceneFieldIds::TimelineStepperEventHandler;
  Vt::Serializer::SceneMembers::add<TimelineStepperEventHandler>()
      .data(ids::eventID, "eventID", &TimelineStepperEventHandler::eventID)
      .data(ids::activateTimeline, "activateTimeline", &TimelineStepperEventHandler::activateTimeline);
}

void TimelineStepperEventHandler::onEnable() {
  // A repeated enable must not add a second registration, as the bus would then run handleEvent
  // twice per event.
  if (registered_) return;
  if (auto* bus = EventsManager::instance()) {
    bus->registerEventCallback(eventID, this, &TimelineStepperEventHandler::handleEvent);
    registeredEventId_ = eventID;
    // Set when a bus was found; otherwise the next enable tries again.
    registered_ = true;
  }
}

void TimelineStepperEventHandler::onDisable() {
  if (!registered_) return;
  // The bus may already be gone while the scene unloads.
  if (auto* bus = EventsManager::doesInstanceExist())
    bus->unRegisterEventCallback(registeredEventId_, this, &TimelineStepperEventHandler::handleEvent);
  registered_ = false;
}

void TimelineStepperEventHandler::handleEvent() {
  if (!timelineStepper) {
    engine::Log::warning("[TimelineStepperEventHandler] No timeline stepper for event '" + eventID + "'", this);
    return;
  }
  timelineStepper->setStepping(activateTimeline);
}

}  // namespace Morn
