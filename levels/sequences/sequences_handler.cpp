/*
 * Turns an entered context into a queue of instruction blocks. enteredContext derives a level
 * number, gathers the config entries for it, filters them and appends the rest to the queue.
 * tryStartNextSequence then hands the head to the machine with a callback leading to
 * sequenceFinished, which starts the next one, so the queue drains block by block. The override
 * flag changes the level number used, and a new level selection clears it.
 */
#include "levels/sequences/sequences_handler.h"

#include <algorithm>
#include <cctype>

#include "engine/base/log.h"
#include "levels/instruction_machine/instruction_machine_handler_csv.h"

namespace Vt::GameSDK::Levels {

namespace {
// An empty name counts as blank too. The unsigned char parameter matters because isspace is
// undefined for negative char values.
bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}
}  // namespace

engine::Routine SequencesHandler::awakeEx() {
  co_yield WaitAll{SingletonInitializationBehaviour<SequencesHandler>::awakeEx(), getService(levelsManager),
                   getService(sequencesProfile, {}, false, true, false)};
  // Remembering the current selection here keeps the first unrelated change report from looking
  // like a new selection and ending an override.
  lastSelected_ = levelsManager ? levelsManager->selectedLevel() : nullptr;
  contextLevelOverride_ = false;
}

void SequencesHandler::onServiceChanged() {
  // The levels manager reports a new selected level among its changes; only that one ends
  // the override.
  Level* selected = levelsManager ? levelsManager->selectedLevel() : nullptr;
  if (selected != lastSelected_) contextLevelOverride_ = false;
  lastSelected_ = selected;
}

bool SequencesHandler::listed(SequenceContext context) const {
  return std::find(overrideAllowedSequenceContexts.begin(), overrideAllowedSequenceContexts.end(), context) !=
         overrideAllowedSequenceContexts.end();
}

void SequencesHandler::enteredContext(SequenceContext context) {
  if (!levelsManager || !sequencesProfile) {
    engine::Log::warning("[SequencesHandler] Not started yet: the sequence context is ignored.", this);
    return;
  }
  Level* selected = levelsManager->selectedLevel();
  // The default is the level after the highest won one. With level 4 won, lookup is 5, so a listed
  // context does nothing while level 3 is selected; with the override on, lookup becomes 3 and the
  // configs of level 3 apply.
  std::int32_t lookup = levelsManager->highestSucceededLevel() + 1;
  const bool isListed = listed(context);
  contextLevelOverride_ = contextLevelOverride_ && isListed;
  if (contextLevelOverride_ && selected) lookup = selected->levelNumber();
  if (isListed && (!selected || selected->levelNumber() != lookup)) return;
  if (context == SequenceContext::EnteredLevelSelection) {
    std::vector<Level*> episode = levelsManager->getLevelsOfSelectedPackage();
    // No episode selected, or one beyond the table: nothing to show.
    if (episode.empty() || !episode.front()) return;
    // The level selection uses the first level of the episode instead: if that is level 9, the
    // configs for 9 are taken however far the player has got.
    lookup = episode.front()->levelNumber();
  }

  std::vector<SequenceContextEntry> candidates;
  // The match is exact despite the field's name: a config for 5 does not serve level 6. Several
  // configs with the same number are joined in list order.
  for (const SequencesConfig& config : configs)
    if (config.highestUnlockedLevelThreshold == lookup)
      candidates.insert(candidates.end(), config.sequenceContexts.begin(), config.sequenceContexts.end());

  const std::optional<std::string> running = machineBlock();
  for (const SequenceContextEntry& entry : candidates) {
    bool passes = false;
    if (context == SequenceContext::EnteredLevel && !contextLevelOverride_) {
      // Entering a level also picks up its level-selection sequences that have not finished yet,
      // so one missed in the selection still runs here.
      passes = entry.sequenceContext == SequenceContext::EnteredLevel ||
               (entry.sequenceContext == SequenceContext::EnteredLevelSelection &&
                !sequencesProfile->isFinished(entry.sequenceName));
    } else {
      passes = entry.sequenceContext == context;
    }
    // Only contexts outside the override list lose their finished sequences here; an EnteredLevel
    // entry, listed by default, runs again on each entry.
    if (passes && !contextLevelOverride_ && !isListed && sequencesProfile->isFinished(entry.sequenceName))
      passes = false;
    if (!passes) continue;
    if (running && *running == entry.sequenceName) continue;
    // Equality covers context and name, so the same sequence can wait twice under two different
    // contexts, but entering one context twice adds it once.
    if (std::find(sequencesQueue_.begin(), sequencesQueue_.end(), entry) != sequencesQueue_.end()) continue;
    sequencesQueue_.push_back(entry);
  }
  tryStartNextSequence();
}

bool SequencesHandler::machineIdle() const {
  if (runner.idle) return runner.idle();
  auto* m = InstructionMachineHandler_CSV::instance();
  return m && m->idle();
}

std::optional<std::string> SequencesHandler::machineBlock() const {
  if (runner.currentBlock) return runner.currentBlock();
  auto* m = InstructionMachineHandler_CSV::instance();
  return m ? m->currentExecutingBlock() : std::nullopt;
}

void SequencesHandler::tryStartNextSequence() {
  // While the machine is busy the queue stays as it is; the next attempt comes from a finish
  // callback or from the next context that gets this far.
  if (sequencesQueue_.empty() || !machineIdle()) return;
  SequenceContextEntry entry = sequencesQueue_.front();
  // The entry leaves the queue before it runs, so a callback arriving during the execute call
  // finds the next entry at the front and not this one again.
  sequencesQueue_.pop_front();
  // The callback may outlive this handler. It holds the liveness token by itself and checks it
  // before touching the captured this pointer.
  auto done = [this, life = liveness()](const std::string& name, bool ended) {
    if (life->alive) sequenceFinished(name, ended);
  };
  if (runner.execute) {
    runner.execute(entry.sequenceName, done);
  } else if (auto* m = InstructionMachineHandler_CSV::instance()) {
    m->executeInstructionBlock(entry.sequenceName, done);
  }
}

void SequencesHandler::sequenceFinished(const std::string& name, bool endedNormally) {
  // A block that was cut short is not recorded and so remains unfinished, but the queue moves on
  // either way.
  if (endedNormally && !blank(name) && sequencesProfile) sequencesProfile->addFinished(name);
  tryStartNextSequence();
}

}  // namespace Vt::GameSDK::Levels
