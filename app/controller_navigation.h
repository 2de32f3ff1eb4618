// The game's controller and keyboard navigation of its screens: one navigator and selection
// per scene, focus entries per screen (the menus, the level's build and run, the pause, the
// tactic stop, the finish screen), buttons made navigable, shortcut glyphs on the level's
// buttons while the controller is in use, and the back button by the screen's state.
#pragma once
#include <string>
#include <vector>

#include "engine/core/host_behaviour.h"
#include "engine/core/scene_object.h"
#include "input/selectables/navigation_shown.h"
#include "input/selectables/remap_selectable.h"
#include "input/selectables/remap_selectable_root_binding.h"
#include "input/uihelpers/input_dependent_ui.h"

namespace engine {
class SceneBuilder;
class TemplateRegistry;
class TypeRegistry;
}  // namespace engine

namespace app {

struct SceneFrame;

inline constexpr const char* kNavigatorName = "Navigator";
inline constexpr const char* kControllerSelection = "SelectedRemapSelectable";
// Focus entries and the controller-map category each one switches to.
inline constexpr const char* kFocusMenu = "Menu";      // "Menu"
inline constexpr const char* kFocusLevel = "Level";    // "Construction"
inline constexpr const char* kFocusPause = "Pause";    // "Menu"
inline constexpr const char* kFocusTactic = "Tactic";  // "Tactic"
inline constexpr const char* kFocusFinish = "Finish";  // "Menu"
inline constexpr const char* kFocusOptions = "OptionsScreen";  // "Menu"

// The shared selection, the navigator (active while one of `focusNames` holds the focus) and
// the highlight frame over the selection.
void addControllerNavigation(engine::SceneBuilder& b, const SceneFrame& f, std::vector<std::string> focusNames);
// A focus entry on its own object below `parent`: it takes the focus whenever it is enabled.
engine::SceneObject& addFocus(engine::SceneBuilder& b, engine::SceneObject& parent, const std::string& name,
                              const std::string& category);
// The button's selectable: navigable while one of `focusNames` holds the focus, and with a
// shortcut action (its glyph shown under the controller) when `shortcut` is set.
Vt::GameSDK::PlayerInput::Remap::RemapButton& navigable(engine::SceneBuilder& b, engine::SceneObject& button,
                                                        std::vector<std::string> focusNames,
                                                        const std::string& shortcut = {});
// Every control below `root` (inactive ones and templates included) that has no selectable yet:
// buttons, toggles, dropdowns and sliders.
void makeControlsNavigable(engine::SceneBuilder& b, engine::SceneObject& root, const std::vector<std::string>& focusNames);
// The options screen's rows are made from templates: their controls are walked while the
// options screen holds the focus.
void makeOptionRowsNavigable(engine::TemplateRegistry& templates);
// The back button ("Cancel") of the scene, by the scene's layer states.
void addBackButton(engine::SceneBuilder& b, const SceneFrame& f,
                   std::vector<Vt::GameSDK::PlayerInput::Remap::AndroidBackButtonHandling::AndroidBackButtonCondition> entries);

// Shows the highlight frame while there is a selection and the controller or the keyboard
// was used last (not for the mouse or a finger, which point themselves).
class NavigationHighlightVisibility : public engine::HostBehaviour {
  ENGINE_TYPE(NavigationHighlightVisibility, "App.NavigationHighlightVisibility", engine::HostBehaviour)

 public:
  engine::Ref<engine::SceneObject> frame;
  engine::Ref<Vt::GameSDK::PlayerInput::Remap::RemapSelectableRootBinding> selection;

 protected:
  void onLateFrame() override;

 private:
  Vt::GameSDK::PlayerInput::Remap::NavigationShown shown_;
};

void registerControllerNavigationTypes(engine::TypeRegistry& types);

}  // namespace app
