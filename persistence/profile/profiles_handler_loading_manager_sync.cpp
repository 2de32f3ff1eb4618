/*
 * Holds a loading step by checking the profile state once per resume, until the profile can be
 * used.
 */
#include "persistence/profile/profiles_handler_loading_manager_sync.h"

#include "persistence/profile/profiles_handler.h"

namespace Vt::GameSDK::Profiles {

engine::Routine ProfilesHandlerLoadingManagerSync::sync(Essentials::SyncMode) {
  while (true) {
    // Looked up again after each yield, so no pointer is kept across a suspension.
    ProfilesHandler* profiles = ProfilesHandler::instance();
    if (!profiles) co_return;  // the accessor has logged the missing service
    const ProfilesHandler::State s = profiles->profileState();
    if (s == ProfilesHandler::State::Loaded || s == ProfilesHandler::State::Saving) co_return;
    co_yield nullptr;
  }
}

}  // namespace Vt::GameSDK::Profiles
