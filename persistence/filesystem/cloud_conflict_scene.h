// The cloud conflict dialog scene: a title and, per copy, a choice button with the copy's
// text; and the registration of the dialog's component types.
#pragma once
#include "engine/core/type_registry.h"
#include "engine/scene/scene_registry.h"
#include "persistence/filesystem/icloud_content_with_tail_text.h"
#include "persistence/filesystem/icloud_dialog_event_handler_confirm_scene.h"
#include "persistence/filesystem/icloud_select_file_button.h"

namespace Vt::FileSystem {

// Builds the dialog scene (a title, one button with its copy's text per copy).
void buildCloudConflictScene(engine::SceneBuilder& b);
void registerCloudConflictTypes(engine::TypeRegistry& types);

}  // namespace Vt::FileSystem
