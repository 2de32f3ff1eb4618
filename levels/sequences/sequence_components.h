// The small parts around sequences: a visibility for a sequence that ran to its end, a button
// that runs a sequence, a button that switches the handler's level override (for trying level
// sequences out of order), and a debug-menu entry that runs a sequence.
#pragma once
#include <string>

#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/ui/buttons/vt_button.h"
#include "framework/ui/visibility/visibility.h"
#include "levels/instruction_machine/instruction_machine_handler_csv.h"
#include "levels/sequences/sequences_handler.h"
#include "levels/sequences/sequences_profile.h"

namespace Vt::GameSDK::Levels {

// Shown while the sequence is among the finished ones; re-read when the profile reports a
// change (finishing a sequence reports none by itself).
class SequenceFinishedVisibility : public Essentials::Visibility<SequencesProfile> {
  ENGINE_TYPE(SequenceFinishedVisibility, "Vt.GameSDK.Levels.SequenceFinishedVisibility",
              Essentials::Visibility<SequencesProfile>)

 public:
  static void reflect(engine::TypeBuilder<SequenceFinishedVisibility>& t);

  SequenceFinishedVisibility() = default;
  SequenceFinishedVisibility(const SequenceFinishedVisibility& o) : Visibility(o), sequenceName(o.sequenceName) {}

  std::string sequenceName;

 protected:
  void onServiceChanged() override;
};

// Runs the sequence while no other runs; the run is not recorded as finished.
class StartSequenceButton : public Essentials::VtButton<InstructionMachineHandler_CSV> {
  ENGINE_TYPE(StartSequenceButton, "Vt.GameSDK.Levels.StartSequenceButton",
              Essentials::VtButton<InstructionMachineHandler_CSV>)

 public:
  static void reflect(engine::TypeBuilder<StartSequenceButton>& t);

  StartSequenceButton() = default;
  StartSequenceButton(const StartSequenceButton& o) : VtButton(o), sequenceName(o.sequenceName) {}

  std::string sequenceName;
  void click() { onClicked(); }

 protected:
  void onClicked() override;
};

// The override lasts until the selected level changes or a context outside the override list
// is entered.
class SetSequencesHandlerContextOverrideButton : public Essentials::VtButton<SequencesHandler> {
  ENGINE_TYPE(SetSequencesHandlerContextOverrideButton, "Vt.GameSDK.Levels.SetSequencesHandlerContextOverrideButton",
              Essentials::VtButton<SequencesHandler>)

 public:
  static void reflect(engine::TypeBuilder<SetSequencesHandlerContextOverrideButton>& t);

  SetSequencesHandlerContextOverrideButton() = default;
  SetSequencesHandlerContextOverrideButton(const SetSequencesHandlerContextOverrideButton& o)
      : VtButton(o), overrideState(o.overrideState) {}

  bool overrideState = true;
  void click() { onClicked(); }

 protected:
  void onClicked() override;
};

class CheatStartSequence : public Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(CheatStartSequence, "Vt.GameSDK.Levels.CheatStartSequence", Essentials::InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<CheatStartSequence>& t);

  CheatStartSequence() = default;
  CheatStartSequence(const CheatStartSequence& o) : InitializationBehaviour(o), sequenceName(o.sequenceName) {}

  std::string sequenceName = "Intro";
  // Runs the sequence on the scene's script runner, unrecorded; logs an error without one.
  void StartSequence();
};

}  // namespace Vt::GameSDK::Levels
