// The build screen's saved bridges: a "Saved bridges" button at the top left opens a panel with
// three numbered slots (caption with the time of the save, Save, Load) and "Clear bridge". The
// slots are the level's constructions "1", "2" and "3" in the profile; the panel shows while
// building only.
#pragma once
#include "engine/core/host_behaviour.h"
#include "engine/core/ref.h"
#include "framework/ui/buttons/vt_button.h"

namespace engine {
class SceneBuilder;
class TypeRegistry;
}  // namespace engine

namespace app {

struct SceneFrame;

inline constexpr int kConstructionSlots = 3;

// Opens and closes its panel.
class ConstructionSlotsToggle final : public Vt::Essentials::VtButton<> {
  ENGINE_TYPE(ConstructionSlotsToggle, "App.ConstructionSlotsToggle", Vt::Essentials::VtButton<>)

 public:
  engine::Ref<engine::SceneObject> panel;
  void click() { onClicked(); }

 protected:
  void onClicked() override;
};

void registerConstructionSlotsTypes(engine::TypeRegistry& types);
void buildConstructionSlotsPanel(engine::SceneBuilder& b, const SceneFrame& f);

}  // namespace app
