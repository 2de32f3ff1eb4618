// Win conditions on killed enemies: achieved once at least `killThreshold` counted enemies
// of the kind are no longer active, wherever they died. Never impossible.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "entities/registry/physics_entities_counters.h"
#include "levels/finish/level_finish_criteria.h"

namespace Vt::GameSDK::Levels {

// Shared logic of the kill criteria, with the counter type choosing the kind of enemy. The counter
// is looked up on awake, kills are derived from its totals instead of being tallied here, and
// evaluate compares them with the threshold.
template <class TCounter>
class FinishCriteria_KillCount : public ALevelFinishCriteria, public ILevelFinishCriteriaWithCount {
 public:
  FinishCriteria_KillCount() = default;
  // The counter pointer is left out of the copy, which looks up its own by `counterName` on awake.
  FinishCriteria_KillCount(const FinishCriteria_KillCount& o)
      : ALevelFinishCriteria(o), killThreshold(o.killThreshold), targetUISprite(o.targetUISprite),
        counterName(o.counterName) {}

  std::int32_t killThreshold = 1;
  // The icon of the detail item.
  std::shared_ptr<engine::Sprite> targetUISprite;
  std::string counterName;

  [[nodiscard]] std::int32_t allCount() const override { return killThreshold; }
  // Kills are the counted entities that are no longer active: 10 counted with 7 still active give
  // 3. Without a counter the answer is 0.
  [[nodiscard]] std::int32_t doneCount() const override {
    return counter ? counter->count() - counter->activeCount() : 0;
  }
  // Goes below zero when more died than needed: a threshold of 3 with 5 dead gives -2.
  [[nodiscard]] std::int32_t remainingCount() const override { return killThreshold - doneCount(); }
  void evaluate() override {
    // Until the counter is found the flag is left as it is, so even a threshold of 0 is not
    // achieved early.
    if (counter) setAchieved(doneCount() >= killThreshold);
  }
  engine::SceneObject* createTargetInfoUIPrefab(engine::Transform& parent) override {
    return createInfoWithSprite(parent, targetUISprite);
  }

 protected:
  engine::Routine awakeEx() override {
    co_yield WaitAll{ALevelFinishCriteria::awakeEx(), getService(counter, counterName, false, true, true)};
  }

 private:
  TCounter* counter = nullptr;
};

class FinishCriteria_KillCount_Enemies : public FinishCriteria_KillCount<Morn::Entities::PhysicsEntitiesCounter_Enemies> {
  ENGINE_TYPE(FinishCriteria_KillCount_Enemies, "FinishCriteria_KillCount_Enemies",
              ALevelFinishCriteria)
};

class FinishCriteria_KillCount_Zombies : public FinishCriteria_KillCount<Morn::Entities::PhysicsEntitiesCounter_Zombies> {
  ENGINE_TYPE(FinishCriteria_KillCount_Zombies, "FinishCriteria_KillCount_Zombies",
              ALevelFinishCriteria)
};

}  // namespace Vt::GameSDK::Levels
