/*
 * One call passes the caller's registry through each library's own registration function in turn,
 * so they all add to the same set. The app's own types come in near the end through
 * registerAppTypes, declared in app/game_scenes.h.
 */
#include "app/game_types.h"

#include "audio/audio_types.h"

#include "app/game_scenes.h"
#include "core/core_types.h"
#include "entities/entities_types.h"
#include "framework/framework_types.h"
#include "input/cursor_camera_types.h"
#include "input/input_types.h"
#include "levels/levels_types.h"
#include "platform/platform_types.h"
#include "persistence/persistence_types.h"
#include "scenes/scenes_types.h"
#include "simulation/simulation_types.h"
#include "tactics/tactics_types.h"
#include "vidade/vidade_types.h"

namespace app {

// Nothing is checked or returned here. A new library needs its own call in this list, placed after
// the libraries whose types it builds on.
void registerGameTypes(engine::TypeRegistry& types) {
  // The engine registers its own types; each game library adds its own here.
  Vt::Essentials::registerFrameworkTypes(types);
  Vt::Essentials::registerCoreTypes(types);
  Vt::GameSDK::registerPersistenceTypes(types);
  registerSimulationTypes(types);
  Vt::GameSDK::PlayerInput::registerInputTypes(types);
  registerVidadeTypes(types);
  Vt::GameSDK::registerCursorAndCameraTypes(types);
  Vt::GameSDK::registerScenesTypes(types);
  Morn::Entities::registerEntitiesTypes(types);
  registerTacticsTypes(types);
  registerAppTypes(types);
  registerLevelsTypes(types);
  Vt::GameSDK::Audio::registerAudioTypes(types);
  registerPlatformTypes(types);
}

}  // namespace app
