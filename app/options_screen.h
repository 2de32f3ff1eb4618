// The options screen of the main menu and of a paused level, the option rows it is built
// from, and the run's option services (profile section, manager, quality presets, resolution).
#pragma once
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/template_registry.h"
#include "scenes/options/quality/aa_options_manager.h"
#include "scenes/options/quality/fps_options_manager.h"
#include "scenes/options/quality/shadow_options_manager.h"

namespace Vt::Essentials {
class StateManager;
}

namespace app {

inline constexpr const char* kOptionsLayer = "Options";
inline constexpr const char* kOptionsClosed = "Closed";
inline constexpr const char* kOptionsOpen = "Open";

// The service templates of the options, in start order (the start scene instantiates them).
inline constexpr const char* kOptionServiceTemplates[] = {"OptionsProfile", "OptionsManager", "QualityPresets",
                                                          "ResolutionManager"};

// The shipped presets and per-platform defaults.
[[nodiscard]] std::vector<Vt::GameSDK::Options::AAPreset> shippedAAPresets();
[[nodiscard]] std::vector<Vt::GameSDK::Options::FPSPreset> shippedFPSPresets();
[[nodiscard]] std::vector<Vt::GameSDK::Options::ShadowPreset> shippedShadowPresets();
[[nodiscard]] std::vector<Vt::GameSDK::Options::DefaultPresetRow> shippedAADefaults();
[[nodiscard]] std::vector<Vt::GameSDK::Options::DefaultPresetRow> shippedFPSDefaults();
[[nodiscard]] std::vector<Vt::GameSDK::Options::DefaultPresetRow> shippedShadowDefaults();

void registerOptionsTemplates(engine::TemplateRegistry& templates);
void registerOptionsAppTypes(engine::TypeRegistry& types);

// Adds the "Options" layer (closed at first) to the scene's state manager.
void addOptionsLayer(Vt::Essentials::StateManager& states);
// The screen over `canvas`, shown while the layer is open; Back closes it.
void buildOptionsScreen(engine::SceneBuilder& b, engine::SceneObject& canvas);
// A button that opens the screen, at `pos` from the canvas centre, `size` wide and high.
engine::SceneObject& buildOptionsButton(engine::SceneBuilder& b, engine::SceneObject& parent, engine::Vec2 pos,
                                        engine::Vec2 size);

}  // namespace app
