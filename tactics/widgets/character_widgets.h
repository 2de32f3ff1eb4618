// Small widgets that show one character of a character binding: its name, its colour on a UI
// image, gender-specific art and the selected-entry frame. None changes the character.
#pragma once
#include <string>
#include <vector>

#include "engine/base/math/color.h"
#include "engine/core/ref.h"
#include "framework/bindings/binding_of_interface.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/ui/texts/ui_text.h"
#include "framework/ui/visibility/binding_visibilities.h"
#include "framework/ui/visibility/visibility.h"
#include "tactics/characters/character.h"

namespace engine::ui {
class Image;
}

namespace Morn::Tactics {

using CharacterBinding = Vt::Essentials::IBindingOf<const Character*>;

// The character's localised name; empty while unbound.
class CharacterNameText : public Vt::Essentials::UIText<CharacterBinding> {
  ENGINE_TYPE(CharacterNameText, "Morn.Tactics.CharacterNameText", Vt::Essentials::UIText<CharacterBinding>)

 public:
  std::string getText() override;
};

// The image on its object takes the character's main colour x `multiplyColor`; unbound leaves it.
class CharacterMainColorSetter_UI_Image : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(CharacterMainColorSetter_UI_Image, "Morn.Tactics.CharacterMainColorSetter_UI_Image",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  CharacterMainColorSetter_UI_Image() = default;
  CharacterMainColorSetter_UI_Image(const CharacterMainColorSetter_UI_Image& o)
      : InitializationBehaviour<>(o), SourceName(o.SourceName), multiplyColor(o.multiplyColor) {}

  std::string SourceName;
  engine::Color multiplyColor = engine::Color::white();

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  CharacterBinding* Source = nullptr;
  engine::Ref<engine::ui::Image> image;
};

// Shown when bound and the character's gender is listed; hidden while unbound, whatever
// `invert` says.
class CharacterGenderVisibility : public Vt::Essentials::Visibility<CharacterBinding> {
  ENGINE_TYPE(CharacterGenderVisibility, "Morn.Tactics.CharacterGenderVisibility", Vt::Essentials::Visibility<CharacterBinding>)

 public:
  std::vector<Character::GenderEnum> visibleOn;

 protected:
  void onServiceChanged() override;
};

// Shown when both bindings hold the same character (an entry's frame of the selected one).
class CharacterSelectedVisibility : public Vt::Essentials::BindingMatchVisibility<const Character*> {
  ENGINE_TYPE(CharacterSelectedVisibility, "Morn.Tactics.CharacterSelectedVisibility",
              Vt::Essentials::BindingMatchVisibility<const Character*>)
};

}  // namespace Morn::Tactics
