// The level's build menu: one entry per buildable material, made by the catalog's list creator
// from an entry template of the construction-element widgets (the material's picture, its
// localised name, its price, a mark while it is the selected one; a click selects it). It sits
// at the screen's left edge below the middle, over the near bank's face where no anchor lies,
// and shows while building only; the "CycleMaterial" action (Tab) selects the next entry.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "app/level_material_table.h"
#include "core/localisation/localizer.h"
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/texture_2d.h"
#include "framework/ui/texts/ui_text.h"
#include "vidade/catalog/construction_element_list_creator.h"

namespace engine {
class SceneBuilder;
class TypeRegistry;
}  // namespace engine

namespace app {

struct SceneFrame;

// Layout, in pixels: entries stacked down from the screen's left edge, the first one's top
// kBuildMenuTop from the middle of that edge (below the banks' tops, above the undo row).
inline constexpr float kBuildMenuLeft = 10.0f;
inline constexpr float kBuildMenuTop = -40.0f;
inline constexpr float kBuildMenuEntryWidth = 200.0f;
inline constexpr float kBuildMenuEntryHeight = 46.0f;
inline constexpr float kBuildMenuSpacing = 4.0f;
// The injection name of the selected material's binding.
inline constexpr const char* kSelectedMaterialBinding = "SelectedMaterial";

// "{0} per metre" with the bound material's price (per plane unit of link length).
class BuildMenuPriceText final
    : public Vt::Essentials::UIText<Vt::Essentials::IBindingOf<Vt::VavaveReriRIZ::ConstructionElementConfig*>,
                                    Vt::Essentials::Localizer> {
  ENGINE_TYPE(BuildMenuPriceText, "App.BuildMenuPriceText", Vt::Essentials::UIText<>)

 public:
  std::string key = "LC_BUILD_MENU_PRICE";
  std::string getText() override;
};

// The "CycleMaterial" action selects the entry after the selected one (wrapping), through
// that entry's select button, while the menu shows.
class BuildMenuCycler final : public engine::HostBehaviour {
  ENGINE_TYPE(BuildMenuCycler, "App.BuildMenuCycler", engine::HostBehaviour)

 public:
  engine::Ref<Vt::VavaveReriRIZ::ConstructionElementListCreator> list;
  engine::Ref<Vt::VavaveReriRIZ::ConstructionElementConfigRootBinding> selected;
  void cycle();

 protected:
  void onFrame() override;
};

// The material's picture, drawn here: a plank for a deck in the wood look, a girder for a deck
// with its own colour, a twisted rope for a cable.
[[nodiscard]] std::shared_ptr<engine::Sprite> buildMenuIcon(LinkMaterialKind kind,
                                                            const std::optional<std::array<float, 3>>& color);
// "LC_MATERIAL_" and the name in capitals ("Wood": "LC_MATERIAL_WOOD").
[[nodiscard]] std::string materialNameKey(const std::string& name);

void registerBuildMenuTypes(engine::TypeRegistry& types);
// The menu on the frame's canvas, entries selecting into `selected`.
void buildBuildMenu(engine::SceneBuilder& b, const SceneFrame& f,
                    Vt::VavaveReriRIZ::ConstructionElementConfigRootBinding& selected);

}  // namespace app
