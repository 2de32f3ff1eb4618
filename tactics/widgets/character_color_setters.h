// The character's colour on world renderers: a sprite renderer's colour, a figure material's
// tint, and the highlight of the selected survivor's figure in the tactic states. Materials are
// the renderer's own copy, taken once at start-up.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "framework/states/layer_state.h"
#include "framework/states/state_manager.h"
#include "tactics/widgets/character_widgets.h"

namespace Morn::Tactics {

// The sprite renderer on its object takes main colour x `multiplyColor`; unbound leaves it.
class CharacterMainColorSetter_Sprite : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(CharacterMainColorSetter_Sprite, "Morn.Tactics.CharacterMainColorSetter_Sprite", Vt::Essentials::InitializationBehaviour<>)

 public:
  CharacterMainColorSetter_Sprite() = default;
  CharacterMainColorSetter_Sprite(const CharacterMainColorSetter_Sprite& o)
      : InitializationBehaviour<>(o), SourceName(o.SourceName), multiplyColor(o.multiplyColor) {}

  std::string SourceName;
  engine::Color multiplyColor = engine::Color::white();

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  CharacterBinding* Source = nullptr;
  engine::Ref<engine::SpriteRenderer> sprite;
};

// The renderer's material copy takes main colour x `multiplyColor` as its tint. Engine materials
// carry a single colour, so `materialParameterName` names it for the templates only and
// `materialIndex` must be 0 (a renderer has one material).
class CharacterMainColorSetter_MaterialTintColor : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(CharacterMainColorSetter_MaterialTintColor, "Morn.Tactics.CharacterMainColorSetter_MaterialTintColor",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  CharacterMainColorSetter_MaterialTintColor() = default;
  CharacterMainColorSetter_MaterialTintColor(const CharacterMainColorSetter_MaterialTintColor& o)
      : InitializationBehaviour<>(o),
        SourceName(o.SourceName),
        multiplyColor(o.multiplyColor),
        materialIndex(o.materialIndex),
        materialParameterName(o.materialParameterName) {}

  std::string SourceName;
  engine::Color multiplyColor = engine::Color::white();
  int32_t materialIndex = 0;
  std::string materialParameterName = "_Color";

  [[nodiscard]] engine::Material* material() const { return m.get(); }

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  CharacterBinding* Source = nullptr;
  std::shared_ptr<engine::Material> m;
};

// Highlights the figure of the selected survivor while a listed layer state is current: the
// strength float is 1 there, else 0; the highlight colour (this figure's main colour x
// `highlightColorMultiplier`) is written for every figure as a named colour. Renderers add
// colour x strength to what they draw (engine/render/material.h).
class SelectedCharacterHighlightMaterialPropertySetter : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(SelectedCharacterHighlightMaterialPropertySetter, "Morn.Tactics.SelectedCharacterHighlightMaterialPropertySetter",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  SelectedCharacterHighlightMaterialPropertySetter() = default;
  SelectedCharacterHighlightMaterialPropertySetter(const SelectedCharacterHighlightMaterialPropertySetter& o)
      : InitializationBehaviour<>(o),
        activeLayerStates(o.activeLayerStates),
        stateManagerName(o.stateManagerName),
        selectedCharacterBindingName(o.selectedCharacterBindingName),
        characterBindingName(o.characterBindingName),
        highlightStrengthMaterialProperty(o.highlightStrengthMaterialProperty),
        highlightColorMaterialProperty(o.highlightColorMaterialProperty),
        rendererMaterialIndex(o.rendererMaterialIndex),
        highlightColorMultiplier(o.highlightColorMultiplier) {}

  std::vector<Vt::Essentials::LayerState> activeLayerStates;
  std::string stateManagerName;
  std::string selectedCharacterBindingName;
  std::string characterBindingName;
  std::string highlightStrengthMaterialProperty = "_HighlightStrength";
  std::string highlightColorMaterialProperty = "_HighlightColor";
  int32_t rendererMaterialIndex = 0;
  engine::Color highlightColorMultiplier = engine::Color::white();

  [[nodiscard]] engine::Material* material() const { return m.get(); }

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  engine::Ref<Vt::Essentials::StateManager> stateManager;
  CharacterBinding* selectedCharacterBinding = nullptr;
  CharacterBinding* characterBinding = nullptr;
  std::shared_ptr<engine::Material> m;
};

}  // namespace Morn::Tactics
