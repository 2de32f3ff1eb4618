// Picks the scripted sequences of a point in the game flow (entering the level selection or a
// level, finishing a level, a tutorial point), configured per level number, queues them and
// runs them one after another as instruction blocks. Sequences that ran to their end are
// recorded, so a level-selection sequence shows only once.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/singletons/singleton_initialization_behaviour.h"
#include "levels/manager/levels_manager.h"
#include "levels/sequences/sequences_profile.h"

class InstructionMachineHandler_CSV;

namespace Vt::GameSDK::Levels {

class SequencesHandler : public Essentials::SingletonInitializationBehaviour<SequencesHandler> {
  ENGINE_TYPE(SequencesHandler, "Vt.GameSDK.Levels.SequencesHandler",
              Essentials::SingletonInitializationBehaviour<SequencesHandler>)

 public:
  enum class SequenceContext : std::int32_t { EnteredLevelSelection = 0, EnteredLevel = 1, FinishedLevel = 2, Tutorial = 3 };

  struct SequenceContextEntry {
    SequenceContext sequenceContext = SequenceContext::EnteredLevelSelection;
    std::string sequenceName;
    bool operator==(const SequenceContextEntry&) const = default;
  };
  struct SequencesConfig {
    std::int32_t highestUnlockedLevelThreshold = 1;
    std::vector<SequenceContextEntry> sequenceContexts;
  };
  // How blocks are run; unset members go to the scene's instruction script runner.
  struct Runner {
    std::function<bool()> idle;
    std::function<std::optional<std::string>()> currentBlock;
    std::function<void(const std::string&, std::function<void(const std::string&, bool)>)> execute;
  };

  SequencesHandler() = default;
  SequencesHandler(const SequencesHandler& o)
      : Essentials::SingletonInitializationBehaviour<SequencesHandler>(o),
        configs(o.configs),
        overrideAllowedSequenceContexts(o.overrideAllowedSequenceContexts) {}

  std::vector<SequencesConfig> configs;
  // The level-bound contexts.
  std::vector<SequenceContext> overrideAllowedSequenceContexts{SequenceContext::EnteredLevel,
                                                               SequenceContext::FinishedLevel, SequenceContext::Tutorial};
  Runner runner;

  void enteredContext(SequenceContext context);
  // While on, level-bound contexts use the selected level and run finished sequences again.
  [[nodiscard]] bool contextLevelOverride() const { return contextLevelOverride_; }
  void setContextLevelOverride(bool on) { contextLevelOverride_ = on; }
  [[nodiscard]] const std::deque<SequenceContextEntry>& sequencesQueue() const { return sequencesQueue_; }

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  [[nodiscard]] bool listed(SequenceContext context) const;
  [[nodiscard]] bool machineIdle() const;
  [[nodiscard]] std::optional<std::string> machineBlock() const;
  void tryStartNextSequence();
  void sequenceFinished(const std::string& name, bool endedNormally);

  LevelsManager* levelsManager = nullptr;
  SequencesProfile* sequencesProfile = nullptr;
  InstructionMachineHandler_CSV* instructionMachine_ = nullptr;
  Level* lastSelected_ = nullptr;
  bool contextLevelOverride_ = false;
  std::deque<SequenceContextEntry> sequencesQueue_;
};

}  // namespace Vt::GameSDK::Levels
