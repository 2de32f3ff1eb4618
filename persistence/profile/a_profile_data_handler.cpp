/*
 * Ties a section's owner to the ProfilesHandler's list: joining the list on enable hands it its
 * stored data, and leaving it on disable or destruction ends its part in later saves.
 */
#include "persistence/profile/a_profile_data_handler.h"

#include "persistence/profile/profiles_handler.h"

namespace Vt::GameSDK::Profiles {

engine::Routine AProfileDataHandler::awakeEx() {
  co_yield WaitAll{Essentials::InitializationBehaviour<>::awakeEx(), waitForService<ProfilesHandler>()};
}

void AProfileDataHandler::onEnableEx() {
  Essentials::InitializationBehaviour<>::onEnableEx();
  ProfilesHandler::registerHandler(this);
}

void AProfileDataHandler::onDisableEx() {
  Essentials::InitializationBehaviour<>::onDisableEx();
  ProfilesHandler::unRegisterHandler(this);
}

// Removing it again after onDisableEx does no harm, as erasing an absent pointer changes nothing.
void AProfileDataHandler::onDestroyEx() {
  Essentials::InitializationBehaviour<>::onDestroyEx();
  // The list must never keep a destroyed handler.
  ProfilesHandler::unRegisterHandler(this);
}

}  // namespace Vt::GameSDK::Profiles
