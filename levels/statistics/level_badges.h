// Level statistics read from the levels' scene-file headers: the killable enemies of a level
// ("KillableEnemies") and the badge, earned by a won level whose best construction cost is
// not above its "BadgeThreshold". Counts per episode and over the whole table.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "levels/manager/levels_manager.h"
#include "persistence/models/saved_models.h"

namespace Vt::GameSDK::Levels {

inline constexpr const char* kKillableEnemiesKey = "KillableEnemies";
inline constexpr const char* kBadgeThresholdKey = "BadgeThreshold";

class LevelBadges {
 public:
  // The first pair of `key` as a whole number; none when absent or not a decimal integer
  // (the latter logged).
  [[nodiscard]] static std::optional<std::int32_t> intValue(const std::optional<Serializer::MetaData>& meta,
                                                            const std::string& key);

  // At least 0; 0 until the header is read (its arrival asks the manager's dependants again).
  [[nodiscard]] static std::int32_t levelAvailableKills(LevelsManager& manager, const Level& level);
  [[nodiscard]] static std::int32_t levelsAvailableKills(LevelsManager& manager, const std::vector<Level*>& levels);
  [[nodiscard]] static std::int32_t packageAvailableKills(LevelsManager& manager, std::int32_t package);
  [[nodiscard]] static std::int32_t gameAvailableKills(LevelsManager& manager);

  // -1 when the header or the key is absent.
  [[nodiscard]] static engine::Task<std::int32_t> levelBadgeThreshold(std::string sceneFileName);
  // Needs a stored best cost: a level marked done only by a higher won level has none and so
  // no badge.
  [[nodiscard]] static engine::Task<bool> levelBadgeUnlocked(const LevelsManager* manager, const Level* level);
  // Levels of the episode asked one after another, in table order.
  [[nodiscard]] static engine::Task<std::int32_t> levelsOfPackageWithBadgeAmount(const LevelsManager* manager,
                                                                               std::int32_t package);
  // Never for an episode of fewer than eight levels.
  [[nodiscard]] static engine::Task<bool> allBadgesOfPackageUnlocked(const LevelsManager* manager, std::int32_t package);
};

}  // namespace Vt::GameSDK::Levels
