/*
 * Wipes the progress through the ProfilesHandler and restarts the application only once a fresh
 * profile has been written.
 */
#include "persistence/profile/delete_savegame_button.h"

#include "core/app/app_restarter.h"
#include "engine/base/log.h"
#include "engine/base/scope_guard.h"
#include "persistence/profile/profiles_handler.h"

namespace Vt::GameSDK::Profiles {

void DeleteSavegameButton::onClicked() { engine::detach(deleteSavegame(), this); }

engine::Task<void> DeleteSavegameButton::deleteSavegame() {
  // A second click during a deletion leaves before the guard exists, so it cannot clear the
  // running one's flag.
  if (deleting_) co_return;
  deleting_ = true;
  // The button may be destroyed while the save is awaited, so the guard reaches it through the
  // Ref.
  engine::Ref<DeleteSavegameButton> self(this);
  engine::ScopeGuard clear([&self] {
    if (self) self->deleting_ = false;
  });

  engine::Ref<ProfilesHandler> profiles(ProfilesHandler::instance());
  if (!profiles) co_return;
  const ProfilesHandler::SaveResult recreated = profiles->createInitialProfile();
  const ProfilesHandler::SaveResult saved = profiles->save();
  while (profiles && profiles->profileState() == ProfilesHandler::State::Saving) co_await engine::nextFrame();
  // createInitialProfile saves as well, so one success out of the two is enough.
  const bool written = ProfilesHandler::profileWritten(recreated) || ProfilesHandler::profileWritten(saved);
  if (!written) {
    // Restarting now would bring the old progress back as if the deletion had worked.
    engine::Log::error("[DeleteSavegameButton] Deleting the save game failed; the game is not restarted.");
    co_return;
  }
  Essentials::AppRestarter::restart(0);
}

}  // namespace Vt::GameSDK::Profiles
