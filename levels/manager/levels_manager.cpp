/*
 * Owns the level objects and answers from two sources: the position in levels_ gives episode and
 * neighbours, the profile gives progress. awakeEx has to come first, as it fetches the profile and
 * the optional bindings, reads the table and picks the starting episode. A win enters through
 * setDone, which updates the profile before it tells listeners, the level and the one after it. A
 * selection is kept in a binding when there is one, else in the manager, and also sets the file
 * that the level scene reads.
 */
#include "levels/manager/levels_manager.h"

#include <filesystem>
#include <system_error>

#include "engine/assets/builtin_resources.h"
#include "engine/base/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/scene_manager.h"
#include "scenes/fader/scene_fader.h"
#include "scenes/loading/scene_data_provider.h"
#include "scenes/loading/vt_scene_meta_data_cache.h"
#include "scenes/service/scene_deserializer.h"

namespace Vt::GameSDK::Levels {
namespace {

bool levelFileFound(const std::string& sceneFileName) {
  Serializer::VtSceneDeserializerDataProvider_StreamingAssets provider;
  auto file = provider.resolvePath(sceneFileName);
  // With an error code the query does not throw; a path that cannot be examined counts as not
  // found.
  std::error_code ec;
  return file && std::filesystem::is_regular_file(file->path, ec);
}

// Screens hold levels in bindings that may be torn down after the manager (the persistent
// services can go first when the engine shuts down); the few rows of a run are kept until the
// process ends instead of leaving those bindings with freed levels.
std::vector<std::unique_ptr<Level>>& retiredLevels() {
  static std::vector<std::unique_ptr<Level>> levels;
  return levels;
}

}  // namespace

// Only ownership moves. The Level objects keep their addresses, so raw pointers held in bindings
// stay valid.
LevelsManager::~LevelsManager() {
  for (auto& level : levels_) retiredLevels().push_back(std::move(level));
  for (auto& level : levelsOutsideTable_) retiredLevels().push_back(std::move(level));
}

// The order matters: the profile must be there before the highest won level is asked for, else it
// reads as 0, and the table must be read before episodes can be counted.
engine::Routine LevelsManager::awakeEx() {
  co_yield WaitAll{SingletonInitializationBehaviour<LevelsManager>::awakeEx(),
                   getService(levelsProfile, {}, false, true, false)};
  // An empty name leaves packageBinding_ null, and selectedLevelPackage_ then holds the selection.
  // The level binding below works the same way.
  if (!selectedLevelPackageBindingName.empty())
    co_yield getService(packageBinding_, selectedLevelPackageBindingName, false, true, false);
  if (!selectedLevelBindingName.empty()) co_yield getService(levelBinding_, selectedLevelBindingName, false, true, false);
  if (levelBinding_ && !subscribed_) {
    // Catches a choice written straight into the binding, which does not pass through
    // setSelectedLevel.
    levelBinding_->subscribeDataChanged(
        Essentials::OnBindingDataChangedOf<Level*>::member<&LevelsManager::onSelectedLevelChanged>(this));
    subscribed_ = true;
  }
  readTable();
  // The episode the player most likely continues.
  const std::int32_t packages = levelPackagesCount();
  // With 8 levels per episode, 7 won gives 7 / 8 + 1 = 1, and 8 won gives 2, since episode 1 is
  // then complete. With all of 40 levels won the result 6 is capped to 5 below; an empty table
  // caps it to 0, no episode.
  const std::int32_t next = highestSucceededLevel() / levelsPerPackage_ + 1;
  selectedLevelPackage_ = packages < next ? packages : next;
  engine::Log::info("[LevelsManager] " + std::to_string(levels_.size()) + " levels in " + std::to_string(packages) +
                        " episodes; highest won level " + std::to_string(highestSucceededLevel()),
                    this);
  if (packageBinding_) packageBinding_->setImmediate(selectedLevelPackage_);
  if (cacheAllLevelsHeadersOnStart)
    for (const auto& level : levels_) (void)Serializer::VtSceneMetaDataCache::getMetaData(level->sceneFileName(), {});
}

// A table asset that is set wins over the bundled resource. When neither is found, levels_ is left
// as it was, which is empty on the first run.
void LevelsManager::readTable() {
  std::shared_ptr<engine::TextAsset> file = levelConfigurationsFile;
  if (!file) file = engine::BuiltinResources::global().load(levelConfigurationsResource);
  if (!file) {
    engine::Log::error("[LevelsManager] No level table \"" + levelConfigurationsResource + "\"; there are no levels.",
                       this);
    return;
  }
  LevelTableOptions options;
  options.sceneFileExists = sceneFileExists ? sceneFileExists : levelFileFound;
  LevelTableResult table = readLevelTable(file->name.empty() ? levelConfigurationsResource : file->name,
                                          file->text(), options);
  levels_ = std::move(table.levels);
}

// Folds several requests of one frame into a single setChanged. The flag is cleared first, so a
// request made during that call is kept for the next late frame.
void LevelsManager::onLateFrame() {
  if (!callChangedLate_) return;
  callChangedLate_ = false;
  setChanged();
}

std::int32_t LevelsManager::levelPackagesCount() const {
  const auto count = static_cast<std::int32_t>(levels_.size());
  // Rounds up so that a partly filled last episode counts: 17 levels give (17 + 7) / 8 = 3, 16
  // give 2, and none give 0.
  return (count + levelsPerPackage_ - 1) / levelsPerPackage_;
}

std::int32_t LevelsManager::highestSucceededLevel() const {
  return levelsProfile ? levelsProfile->highestSucceededLevel() : 0;
}

void LevelsManager::onDestroyEx() {
  SingletonInitializationBehaviour<LevelsManager>::onDestroyEx();
  if (levelBinding_ && subscribed_)
    levelBinding_->unsubscribeDataChanged(
        Essentials::OnBindingDataChangedOf<Level*>::member<&LevelsManager::onSelectedLevelChanged>(this));
  subscribed_ = false;
}

std::int32_t LevelsManager::selectedLevelPackage() const {
  // Once there is a binding, it alone holds the current episode; selectedLevelPackage_ then keeps
  // just the value worked out at awake.
  return packageBinding_ ? packageBinding_->data() : selectedLevelPackage_;
}

Level* LevelsManager::selectedLevel() const { return levelBinding_ ? levelBinding_->data() : selectedLevel_; }

void LevelsManager::setSelectedLevelPackage(std::int32_t package) {
  if (packageBinding_) {
    // This path leaves without calling setChanged on the manager; the change is visible through
    // the binding.
    packageBinding_->setImmediate(package);
    return;
  }
  if (package == selectedLevelPackage_) return;
  selectedLevelPackage_ = package;
  setChanged();
}

void LevelsManager::onSelectedLevelChanged(Level* const&, Level* const& after) {
  // The level scene reads the chosen level's file, however the choice was made.
  SceneDeserializer_Morn::selectedLevel() =
      after ? std::optional<std::string>(after->sceneFileName()) : std::optional<std::string>();
}

void LevelsManager::setSelectedLevel(Level* level) {
  // Set before the branches below: without a binding no change callback would do it, and choosing
  // the same level again still renews the file name.
  SceneDeserializer_Morn::selectedLevel() =
      level ? std::optional<std::string>(level->sceneFileName()) : std::optional<std::string>();
  if (levelBinding_) {
    levelBinding_->setImmediate(level);
    return;
  }
  if (level == selectedLevel_) return;
  selectedLevel_ = level;
  setChanged();
}

// Compares addresses, not file names, so another Level object with the same file is not in the
// table. Positions count from 0.
std::int32_t LevelsManager::positionOf(const Level& level) const {
  for (size_t i = 0; i < levels_.size(); ++i)
    if (levels_[i].get() == &level) return static_cast<std::int32_t>(i);
  return -1;
}

// The table test is needed because a level outside the table has number 0, and 0 >= 0 would count
// it as won.
bool LevelsManager::isDone(const Level& level) const {
  return inTable(level) && highestSucceededLevel() >= level.levelNumber();
}

// Level 8 gives 7 % 8 + 1 = 8 and level 9 gives 1. A level outside the table, with number 0, gives
// -1 % 8 + 1 = 0.
std::int32_t LevelsManager::levelNumberInPackage(const Level& level) const {
  return ((level.levelNumber() - 1) % levelsPerPackage_) + 1;
}

// Works from the row position: positions 0 to 7 are episode 1, position 8 starts episode 2.
// Outside the table it is 0.
std::int32_t LevelsManager::getPackageOfLevel(const Level& level) const {
  const std::int32_t position = positionOf(level);
  return position < 0 ? 0 : position / levelsPerPackage_ + 1;
}

// The ninth level reads "2-1"; a level outside the table reads "0-0".
std::string LevelsManager::getLevelNumberPackageFormatted(const Level& level) const {
  return std::to_string(getPackageOfLevel(level)) + "-" + std::to_string(levelNumberInPackage(level));
}

std::vector<Level*> LevelsManager::getLevelsOfPackage(std::int32_t package) const {
  std::vector<Level*> out;
  // Rejected before the cast below, where a negative value would turn into a huge unsigned index.
  if (package < 1) return out;
  // Episode 2 starts at index 8 and covers up to index 15. The last episode may be shorter, and
  // one past the end comes out empty.
  const size_t first = static_cast<size_t>(package - 1) * static_cast<size_t>(levelsPerPackage_);
  for (size_t i = first; i < levels_.size() && i < first + static_cast<size_t>(levelsPerPackage_); ++i)
    out.push_back(levels_[i].get());
  return out;
}

std::vector<Level*> LevelsManager::getLevelsOfSelectedPackage() const {
  const std::int32_t selected = selectedLevelPackage();
  return selected == 0 ? std::vector<Level*>{} : getLevelsOfPackage(selected);
}

bool LevelsManager::hasNextLevel(const Level& level) const {
  const std::int32_t position = positionOf(level);
  return position >= 0 && static_cast<size_t>(position) + 1 < levels_.size();
}

// Crosses episode borders: after level 8 comes level 9, the first of episode 2. The last row has
// no next level.
Level* LevelsManager::nextLevel(const Level& level) const {
  return hasNextLevel(level) ? levels_[static_cast<size_t>(positionOf(level)) + 1].get() : nullptr;
}

Level* LevelsManager::findLevel(const std::string& sceneFileName) const {
  for (const auto& level : levels_)
    if (level->sceneFileName() == sceneFileName) return level.get();
  return nullptr;
}

// Looks in the table, then among levels added earlier, so asking twice for one name gives the same
// object. The name is checked before it is used for a file lookup.
Level* LevelsManager::findOrAddLevelOutsideTable(const std::string& sceneFileName) {
  if (Level* level = findLevel(sceneFileName)) return level;
  for (const auto& level : levelsOutsideTable_)
    if (level->sceneFileName() == sceneFileName) return level.get();
  if (!isPlainSceneFileName(sceneFileName)) {
    engine::Log::error("[LevelsManager] \"" + sceneFileName + "\" is not a plain scene file name.", this);
    return nullptr;
  }
  const auto exists = sceneFileExists ? sceneFileExists : levelFileFound;
  if (!exists(sceneFileName)) {
    engine::Log::error("[LevelsManager] No scene file \"" + sceneFileName + "\" was found.", this);
    return nullptr;
  }
  // The vector holds pointers, so its growth does not move the Level objects and pointers returned
  // earlier stay valid.
  levelsOutsideTable_.push_back(std::make_unique<Level>(0, sceneFileName, "", ""));
  return levelsOutsideTable_.back().get();
}

bool LevelsManager::hasLevelResourcesHighscore(const Level& level) const {
  // A negative value means no record yet, so a cost of 0 is a real best.
  return levelsProfile && levelsProfile->getLevelBestResourcesValue(level.sceneFileName(), false) >= 0;
}

// Returns 0 both for no record and for a real cost of 0; hasLevelResourcesHighscore tells them
// apart.
std::int32_t LevelsManager::getLevelResourcesHighscore(const Level& level) const {
  return hasLevelResourcesHighscore(level) ? levelsProfile->getLevelBestResourcesValue(level.sceneFileName(), false)
                                           : 0;
}

bool LevelsManager::hasLevelKills(const Level& level) const {
  return levelsProfile && levelsProfile->getLevelUniqueKills(level.sceneFileName(), false) > 0;
}

std::int32_t LevelsManager::getLevelUniqueKills(const Level& level) const {
  return hasLevelKills(level) ? levelsProfile->getLevelUniqueKills(level.sceneFileName(), false) : 0;
}

// A level without a record adds 0: costs of 300, none and 200 give 500. The sum is complete only
// when packageHighscoreAllowed is true.
std::int32_t LevelsManager::getPackageResourcesHighscore(std::int32_t package) const {
  std::int32_t sum = 0;
  for (Level* level : getLevelsOfPackage(package)) sum += getLevelResourcesHighscore(*level);
  return sum;
}

std::int32_t LevelsManager::getGameResourcesHighscore() const {
  std::int32_t sum = 0;
  for (const auto& level : levels_) sum += getLevelResourcesHighscore(*level);
  return sum;
}

// True for an episode without levels, as the loop finds no gap; a caller that minds has to test
// for that itself.
bool LevelsManager::packageHighscoreAllowed(std::int32_t package) const {
  for (Level* level : getLevelsOfPackage(package))
    if (!hasLevelResourcesHighscore(*level)) return false;
  return true;
}

bool LevelsManager::gameHighscoreAllowed() const {
  for (const auto& level : levels_)
    if (!hasLevelResourcesHighscore(*level)) return false;
  return true;
}

std::int32_t LevelsManager::getPackageUniqueKills(std::int32_t package) const {
  std::int32_t sum = 0;
  for (Level* level : getLevelsOfPackage(package)) sum += getLevelUniqueKills(*level);
  return sum;
}

std::int32_t LevelsManager::getGameUniqueKills() const {
  std::int32_t sum = 0;
  for (const auto& level : levels_) sum += getLevelUniqueKills(*level);
  return sum;
}

// The profile is updated before anyone is told, so listeners that add up costs, such as the
// leaderboard rules, already see this win.
void LevelsManager::setDone(Level& level, std::int32_t resources, std::int32_t kills) {
  if (!inTable(level)) {
    engine::Log::info("[LevelsManager] \"" + level.sceneFileName() + "\" lies outside the episodes; its win is not recorded.",
                      this);
    return;
  }
  if (levelsProfile == nullptr) {
    engine::Log::error("[LevelsManager] No LevelsProfile: the won level \"" + level.sceneFileName() +
                           "\" cannot be recorded.",
                       this);
    return;
  }
  // Only ever raised here: winning level 3 again with 12 as the highest leaves 12.
  if (levelsProfile->highestSucceededLevel() < level.levelNumber())
    levelsProfile->setHighestSucceededLevel(level.levelNumber());
  const std::string& key = level.sceneFileName();
  const std::int32_t best = levelsProfile->getLevelBestResourcesValue(key, true);
  // The -1 needs its own test, since a first cost would not be lower than -1 and would never be
  // stored. After that, with a best of 500, 450 replaces it and 600 does not.
  if (best == -1 || resources < best) levelsProfile->setLevelBestResourcesValue(key, resources, true);
  if (kills > levelsProfile->getLevelUniqueKills(key, true)) levelsProfile->setLevelUniqueKills(key, kills, true);
  setChanged();
  level.setChanged();
  LevelOfPackageDone.invokeEach(
      [this](std::exception_ptr) { engine::Log::error("[LevelsManager] A LevelOfPackageDone listener failed.", this); },
      getPackageOfLevel(level));
  const std::int32_t highest = levelsProfile->highestSucceededLevel();
  const auto count = static_cast<std::int32_t>(levels_.size());
  // The number of the highest won level is also the index of the level after it: with 8 won, index
  // 8 holds level 9, whose dependants now re-read. When highest equals the count there is no
  // further level, which is no error.
  if (highest >= 0 && highest < count) {
    levels_[static_cast<size_t>(highest)]->setChanged();
  } else if (highest != count) {
    engine::Log::warning("Invalid levelsProfile.HighestSucceededLevel: " + std::to_string(highest) + " ", this);
  }
}

engine::Task<void> LevelsManager::loadNewLevel(Level& level) {
  // The manager may be destroyed while the scene change is awaited, so it is held by a Ref and
  // tested afterwards. The level is kept as a bare address and has to live through the wait.
  engine::Ref<LevelsManager> self(this);
  Level* chosen = &level;
  // The detour is skipped when the loading scene is already active or no fader exists.
  if (engine::Engine::instance().scenes().activeScene().name() != nextLevelLoadSceneName &&
      SceneFader::doesSingletonInstanceExist()) {
    co_await SceneFader::instance()->loadSceneAsync(nextLevelLoadSceneName, true);
  }
  if (!self) co_return;
  // The choice must be in place before the level scene starts loading, because that scene takes
  // its file name from it.
  self->setSelectedLevel(chosen);
  // The fader is still uncovering the loading scene here: the change waits until it is clear,
  // so the level is never left unloaded.
  SceneFader::loadSceneOrDirect(self->levelSceneName);
}

}  // namespace Vt::GameSDK::Levels
