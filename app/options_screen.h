// The options screen of the main menu and of a paused level, the option rows it is built
// from, and the run's option services (profile section, manager, quality presets, resolution).
#pragma once
#include <vector>

#include "engine/core/host_behaviour.h"
#include "engine/core/rect_transform.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/template_registry.h"
#include "engine/text/font_asset.h"
#include "scenes/options/presentation/language_fallback_font_order.h"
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
                                                          "ResolutionManager", "PresentationSettings"};

// The shipped presets and per-platform defaults.
[[nodiscard]] std::vector<Vt::GameSDK::Options::AAPreset> shippedAAPresets();
[[nodiscard]] std::vector<Vt::GameSDK::Options::FPSPreset> shippedFPSPresets();
[[nodiscard]] std::vector<Vt::GameSDK::Options::ShadowPreset> shippedShadowPresets();
[[nodiscard]] std::vector<Vt::GameSDK::Options::DefaultPresetRow> shippedAADefaults();
[[nodiscard]] std::vector<Vt::GameSDK::Options::DefaultPresetRow> shippedFPSDefaults();
[[nodiscard]] std::vector<Vt::GameSDK::Options::DefaultPresetRow> shippedShadowDefaults();

// The default font's fallback orders per language (the rest keep the font's own order).
[[nodiscard]] std::vector<Vt::GameSDK::Options::LanguageFallbackFontOrder::FallbackMapping> shippedFallbackFontOrders(
    const engine::FontAsset& font);

// Keeps the options list's frame as tall as its rows (at most the room the screen leaves under
// the title) and the buttons just under it, so a tall screen shows no empty frame.
class OptionsScreenLayout : public engine::HostBehaviour {
  ENGINE_TYPE(OptionsScreenLayout, "App.OptionsScreenLayout", engine::HostBehaviour)

 public:
  static constexpr float kTop = 84.0f;      // from the screen's top to the list
  static constexpr float kBottom = 92.0f;   // from the list to the screen's bottom, at most
  static constexpr float kButtonGap = 44.0f;  // from the list's bottom to the buttons' centres

  OptionsScreenLayout() = default;
  OptionsScreenLayout(const OptionsScreenLayout& o) = default;

  engine::Ref<engine::RectTransform> screen, list, content;
  std::vector<engine::Ref<engine::RectTransform>> buttons;

  void apply();

 protected:
  void onEnable() override { apply(); }
  void onLateFrame() override { apply(); }
};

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
