// Puts the character's portrait on the UI image of its object; an unbound character binding
// leaves the image as it is.
#pragma once
#include <string>

#include "engine/core/ref.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "tactics/widgets/character_widgets.h"

namespace engine::ui {
class Image;
}

namespace Morn::Tactics {

class CharacterIconSetter_UI_Image : public Vt::Essentials::InitializationBehaviour<> {
  ENGINE_TYPE(CharacterIconSetter_UI_Image, "Morn.Tactics.CharacterIconSetter_UI_Image",
              Vt::Essentials::InitializationBehaviour<>)

 public:
  CharacterIconSetter_UI_Image() = default;
  CharacterIconSetter_UI_Image(const CharacterIconSetter_UI_Image& o)
      : InitializationBehaviour<>(o), characterBindingName(o.characterBindingName) {}

  std::string characterBindingName;

 protected:
  engine::Routine awakeEx() override;
  void onServiceChanged() override;

 private:
  CharacterBinding* characterBinding = nullptr;
  engine::Ref<engine::ui::Image> image;
};

}  // namespace Morn::Tactics
