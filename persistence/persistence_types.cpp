/*
 * Adds the persistence classes to the engine's type registry in one call.
 */
#include "persistence/persistence_types.h"

#include "persistence/filesystem/cloud_conflict_scene.h"
#include "persistence/filesystem/file_system.h"
#include "persistence/profile/delete_savegame_button.h"
#include "persistence/profile/profiles_handler.h"
#include "persistence/profile/profiles_handler_loading_manager_sync.h"
#include "persistence/profile/vt_cairn_profile.h"

namespace Vt::GameSDK {

void registerPersistenceTypes(engine::TypeRegistry& registry) {
  registry.add<FileSystem::FileSystem>();
  registry.add<Profiles::ProfilesHandler>();
  registry.add<Profiles::VtCairnProfile>();
  registry.add<Profiles::DeleteSavegameButton>();
  registry.add<Profiles::ProfilesHandlerLoadingManagerSync>();
  // Receives the same registry, so the cloud conflict types are listed in their own module and a
  // new one needs no change here.
  FileSystem::registerCloudConflictTypes(registry);
}

}  // namespace Vt::GameSDK
