// Where humanoid deaths are counted. The level statistics (which sit above the entities)
// install themselves here; with nothing installed deaths are not counted.
#pragma once

namespace Morn::Entities::Humanoid {

class IHumanoidDeathStatistics {
 public:
  virtual ~IHumanoidDeathStatistics() = default;
  virtual void addEnemyKillHuman() = 0;
  virtual void addEnemyKillZombie() = 0;
  virtual void addProtagonistDeath() = 0;

  // Null uninstalls; the installer uninstalls itself before it goes away.
  static void install(IHumanoidDeathStatistics* statistics);
  [[nodiscard]] static IHumanoidDeathStatistics* installed();
};

}  // namespace Morn::Entities::Humanoid
