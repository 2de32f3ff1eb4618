// Starts or pauses a simulation-stepped timeline when a named scene event fires (a wait area
// released, a device operated): the level file names the event and what it does.
#pragma once
#include <string>

#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "scenes/presentation/consistent_timeline_stepper.h"

namespace Morn {

class TimelineStepperEventHandler : public engine::HostBehaviour {
  ENGINE_TYPE(TimelineStepperEventHandler, "TimelineStepperEventHandler", engine::HostBehaviour)

 public:
  static void registerSceneMembers();

  TimelineStepperEventHandler() = default;
  TimelineStepperEventHandler(const TimelineStepperEventHandler& o)
      : engine::HostBehaviour(o), timelineStepper(o.timelineStepper), eventID(o.eventID), activateTimeline(o.activateTimeline) {}

  engine::Ref<Vt::GameSDK::ConsistentTimelineStepper> timelineStepper;
  std::string eventID;
  // What the stepper's Stepping becomes when the event fires.
  bool activateTimeline = true;

  void handleEvent();

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  // The id registered under, so a later edit of eventID still unregisters.
  std::string registeredEventId_;
  bool registered_ = false;
};

}  // namespace Morn
