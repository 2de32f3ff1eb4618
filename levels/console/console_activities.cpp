/*
 * Reports console activities through the installed games service and keeps the main story's
 * activity in step with level progress. clearData() resets the platform's activities and then
 * raises ActivitiesReset. The story handler answers that event, and each finished level, by
 * working out its state again and reporting it.
 */
#include "levels/console/console_activities.h"

#include "levels/manager/levels_manager.h"
#include "persistence/profile/profiles_handler.h"

namespace Vt::GameSDK::Levels {

void PS5ActivitiesHandler::ReportActivity(const Activity& activity) {
  if (IGamesService* service = GamesService::current()) service->reportActivity(activity);
}

void PS5ActivitiesHandler::clearData() { startCoroutine(clearRoutine()); }

engine::Routine PS5ActivitiesHandler::clearRoutine() {
  IGamesService* service = GamesService::current();
  // Only a back end that keeps activities resets them; with any other there is nothing to do.
  if (!service || !service->resetActivities()) co_return;
  // Listeners report from player progress, so the event waits until a profile handler exists and
  // has loaded its profile.
  while (!Profiles::ProfilesHandler::instance() ||
         Profiles::ProfilesHandler::instance()->profileState() != Profiles::ProfilesHandler::State::Loaded)
    co_yield nullptr;
  ActivitiesReset();
}

engine::Routine PS5MainStoryActivityHandler::awakeEx() {
  co_yield WaitAll{InitializationBehaviour::awakeEx(), getService(levelsManager, {}, false, true, false)};
  // Each token is tested so that a repeated start-up does not subscribe twice; onDestroyEx()
  // clears them after removal.
  if (!resetToken_) resetToken_ = PS5ActivitiesHandler::ActivitiesReset.add([this] { ReportMainStoryActivity(); });
  if (!doneToken_) doneToken_ = LevelsManager::LevelOfPackageDone.add([this](std::int32_t) { ReportMainStoryActivity(); });
}

void PS5MainStoryActivityHandler::onDestroyEx() {
  if (resetToken_) PS5ActivitiesHandler::ActivitiesReset.remove(resetToken_);
  if (doneToken_) LevelsManager::LevelOfPackageDone.remove(doneToken_);
  resetToken_ = doneToken_ = {};
  InitializationBehaviour::onDestroyEx();
}

void PS5MainStoryActivityHandler::ReportMainStoryActivity() {
  if (!levelsManager) return;
  bool done = false;
  // A table without the last story level never completes the story.
  for (const auto& level : levelsManager->levels())
    if (level->levelNumber() == kLastStoryLevel) done = levelsManager->isDone(*level);
  if (done) mainStoryActivity.outcome = Activity::Outcome::COMPLETED;
  // Until the last story level is done the activity is reported as Started, even when no level has
  // been won yet.
  mainStoryActivity.state = done ? Activity::State::Ended : Activity::State::Started;
  PS5ActivitiesHandler::ReportActivity(mainStoryActivity);
}

}  // namespace Vt::GameSDK::Levels
