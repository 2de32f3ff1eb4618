/*
 * Connects scene objects to the sequence services: each class exposes its setting through reflect
 * and acts on one service when it is clicked, invoked or notified. The buttons and the visibility
 * work on the Source supplied by their base class, whereas the cheat searches the scene at the
 * moment it is invoked.
 */
#include "levels/sequences/sequence_components.h"

#include <algorithm>

#include "core/cheats/cheat_gui_attributes.h"
#include "engine/base/log.h"
#include "engine/scene/instantiate.h"

namespace Vt::GameSDK::Levels {

void SequenceFinishedVisibility::reflect(engine::TypeBuilder<SequenceFinishedVisibility>& t) {
  t.field("sequenceName", &SequenceFinishedVisibility::sequenceName);
}

void SequenceFinishedVisibility::onServiceChanged() {
  Visibility::onServiceChanged();
  // Without a profile the object is hidden, the same as for an unfinished sequence.
  setVisible(Source && Source->isFinished(sequenceName));
}

void StartSequenceButton::reflect(engine::TypeBuilder<StartSequenceButton>& t) {
  t.field("sequenceName", &StartSequenceButton::sequenceName);
}

void StartSequenceButton::onClicked() {
  InstructionMachineHandler_CSV* runner = Source.get();
  // A click while a block is running is dropped, not queued. The null callback means no end is
  // reported back, so nothing is passed on to the profile.
  if (runner && runner->idle()) runner->executeInstructionBlock(sequenceName, nullptr);
}

void SetSequencesHandlerContextOverrideButton::reflect(engine::TypeBuilder<SetSequencesHandlerContextOverrideButton>& t) {
  t.field("overrideState", &SetSequencesHandlerContextOverrideButton::overrideState);
}

void SetSequencesHandlerContextOverrideButton::onClicked() {
  if (SequencesHandler* handler = Source.get()) handler->setContextLevelOverride(overrideState);
}

void CheatStartSequence::reflect(engine::TypeBuilder<CheatStartSequence>& t) {
  t.field("sequenceName", &CheatStartSequence::sequenceName);
  t.method("StartSequence", &CheatStartSequence::StartSequence).attr(Essentials::CheatGui::CheatGuiInvokable());
}

void CheatStartSequence::StartSequence() {
  auto* runner = engine::findObjectOfType<InstructionMachineHandler_CSV>();
  if (!runner) {
    engine::Log::error("[CheatStartSequence] No InstructionMachineHandler_CSV found", this);
    return;
  }
  // Unlike StartSequenceButton, this makes the call without asking whether the runner is idle.
  runner->executeInstructionBlock(sequenceName, nullptr);
}

}  // namespace Vt::GameSDK::Levels
