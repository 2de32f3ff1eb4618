// The level's binding of the selected survivor, placed in the scene for the character registry
// and the tactic widgets to share.
#pragma once
#include <string>

#include "framework/bindings/root_binding.h"
#include "tactics/characters/character.h"

namespace Morn::Tactics {

class CharacterRootBinding : public Vt::Essentials::RootBinding<const Character*> {
  ENGINE_TYPE(CharacterRootBinding, "Morn.Tactics.CharacterRootBinding", Vt::Essentials::RootBinding<const Character*>)

 public:
  // Held from start-up on when not blank (none when no character has it).
  std::string defaultCharacterId;

 protected:
  engine::Routine awakeEx() override;
};

}  // namespace Morn::Tactics
