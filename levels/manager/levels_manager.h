// The run's one owner of the level list: reads the level table once, numbers the levels and
// groups them into episodes, answers every question about levels and progress, records a
// won level and starts loading a level. The progress lives in the "Levels" profile section.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/text_asset.h"
#include "engine/async/event.h"
#include "engine/async/task.h"
#include "core/cheats/cheat_gui_cursor.h"
#include "framework/singletons/singleton_initialization_behaviour.h"
#include "levels/progress/levels_profile.h"
#include "levels/table/level.h"
#include "levels/table/level_table.h"
#include "levels/widgets/level_root_binding.h"

namespace Vt::GameSDK::Levels {

class LevelsManager : public Essentials::SingletonInitializationBehaviour<LevelsManager> {
  ENGINE_TYPE(LevelsManager, "Vt.GameSDK.Levels.LevelsManager",
              Essentials::SingletonInitializationBehaviour<LevelsManager>)

 public:
  static void reflect(engine::TypeBuilder<LevelsManager>& t);

  LevelsManager() = default;
  LevelsManager(const LevelsManager& o)
      : Essentials::SingletonInitializationBehaviour<LevelsManager>(o),
        levelConfigurationsFile(o.levelConfigurationsFile),
        levelConfigurationsResource(o.levelConfigurationsResource),
        cacheAllLevelsHeadersOnStart(o.cacheAllLevelsHeadersOnStart),
        nextLevelLoadSceneName(o.nextLevelLoadSceneName),
        levelSceneName(o.levelSceneName),
        sceneFileExists(o.sceneFileExists),
        selectedLevelPackageBindingName(o.selectedLevelPackageBindingName),
        selectedLevelBindingName(o.selectedLevelBindingName) {}
  // The levels outlive the manager (see the source).
  ~LevelsManager() override;

  // Raised by setDone with the episode of the won level, every time.
  static inline engine::Event<std::int32_t> LevelOfPackageDone;

  // The level table; when unset it is read from the bundled resource below.
  std::shared_ptr<engine::TextAsset> levelConfigurationsFile;
  std::string levelConfigurationsResource = "Levels/LevelTable";
  bool cacheAllLevelsHeadersOnStart = true;
  std::string nextLevelLoadSceneName = "NextLevelLoadingScene";
  std::string levelSceneName = "MainSceneMorn";
  // Whether a level file exists; unset: looked up among the level scene files.
  std::function<bool(const std::string&)> sceneFileExists;
  // Services holding the selected episode and level, shared with the selection screens; with
  // an empty name the manager keeps that selection itself.
  std::string selectedLevelPackageBindingName;
  std::string selectedLevelBindingName;
  [[nodiscard]] Essentials::RootBinding<int>* selectedLevelPackageBinding() const { return packageBinding_; }
  [[nodiscard]] Essentials::RootBinding<Level*>* selectedLevelBinding() const { return levelBinding_; }

  [[nodiscard]] const std::vector<std::unique_ptr<Level>>& levels() const { return levels_; }
  [[nodiscard]] std::int32_t levelsPerPackage() const { return levelsPerPackage_; }
  [[nodiscard]] std::int32_t levelPackagesCount() const;
  [[nodiscard]] std::int32_t highestSucceededLevel() const;

  // The selected episode (1-based, 0: none) and the selected level (none before one is chosen).
  [[nodiscard]] std::int32_t selectedLevelPackage() const;
  void setSelectedLevelPackage(std::int32_t package);
  [[nodiscard]] Level* selectedLevel() const;
  void setSelectedLevel(Level* level);

  [[nodiscard]] bool isDone(const Level& level) const;
  [[nodiscard]] std::int32_t levelNumberInPackage(const Level& level) const;
  [[nodiscard]] std::int32_t getPackageOfLevel(const Level& level) const;
  [[nodiscard]] std::string getLevelNumberPackageFormatted(const Level& level) const;
  [[nodiscard]] std::vector<Level*> getLevelsOfPackage(std::int32_t package) const;
  // Empty while no episode is selected.
  [[nodiscard]] std::vector<Level*> getLevelsOfSelectedPackage() const;
  [[nodiscard]] bool hasNextLevel(const Level& level) const;
  [[nodiscard]] Level* nextLevel(const Level& level) const;
  [[nodiscard]] Level* findLevel(const std::string& sceneFileName) const;
  // The level of that scene file: the table's row, or else one outside the episodes (a
  // playground) when its file exists. A level outside the table has no number, no episode and
  // no next level, and its wins are never recorded. Null when there is no such file.
  [[nodiscard]] Level* findOrAddLevelOutsideTable(const std::string& sceneFileName);
  [[nodiscard]] bool inTable(const Level& level) const { return positionOf(level) >= 0; }

  [[nodiscard]] bool hasLevelResourcesHighscore(const Level& level) const;
  [[nodiscard]] std::int32_t getLevelResourcesHighscore(const Level& level) const;
  [[nodiscard]] bool hasLevelKills(const Level& level) const;
  [[nodiscard]] std::int32_t getLevelUniqueKills(const Level& level) const;
  [[nodiscard]] std::int32_t getPackageResourcesHighscore(std::int32_t package) const;
  [[nodiscard]] std::int32_t getGameResourcesHighscore() const;
  [[nodiscard]] bool packageHighscoreAllowed(std::int32_t package) const;
  [[nodiscard]] bool gameHighscoreAllowed() const;
  [[nodiscard]] std::int32_t getPackageUniqueKills(std::int32_t package) const;
  [[nodiscard]] std::int32_t getGameUniqueKills() const;

  // Records a won level: raises the highest level, keeps the lower cost and the higher kills.
  // Does not save; the profile's next save carries it. A level outside the table is skipped.
  void setDone(Level& level, std::int32_t resources, std::int32_t kills);
  // Through the loading scene into the level scene; fire-and-forget.
  engine::Task<void> loadNewLevel(Level& level);
  // A header arrived: dependants re-read once at the end of the frame.
  void callChangedLate() { callChangedLate_ = true; }

  // --- debug menu (testers only) ---
  [[nodiscard]] std::int32_t highestSucceededLevelCheat() const { return highestSucceededLevel(); }
  // Stores the value as it is, also a lower one, and tells the dependants.
  void setHighestSucceededLevelCheat(std::int32_t value);
  // Marks the first 40 levels done.
  void UnlockAll();
  // A row "Package N" per episode, then a button per level that loads it.
  Essentials::CheatGui::Cursor DrawLevelsButtons(Essentials::CheatGui::Cursor cursor);

 protected:
  engine::Routine awakeEx() override;
  void onLateFrame() override;
  void onDestroyEx() override;

 private:
  void readTable();
  [[nodiscard]] std::int32_t positionOf(const Level& level) const;

  std::vector<std::unique_ptr<Level>> levels_;
  std::vector<std::unique_ptr<Level>> levelsOutsideTable_;
  std::int32_t levelsPerPackage_ = 8;
  std::int32_t selectedLevelPackage_ = 0;
  Level* selectedLevel_ = nullptr;
  Essentials::RootBinding<int>* packageBinding_ = nullptr;
  Essentials::RootBinding<Level*>* levelBinding_ = nullptr;
  void onSelectedLevelChanged(Level* const& before, Level* const& after);
  bool subscribed_ = false;
  LevelsProfile* levelsProfile = nullptr;
  bool callChangedLate_ = false;
};

}  // namespace Vt::GameSDK::Levels
