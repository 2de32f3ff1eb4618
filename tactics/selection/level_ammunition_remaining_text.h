// The selected survivor's remaining ammunition as a number; "inf" when the weapon needs none
// or the level has no entry for it.
#pragma once
#include "framework/bindings/binding_of_interface.h"
#include "framework/ui/texts/ui_text.h"
#include "tactics/ammunition/level_ammunition_config_entry.h"

namespace Morn::Tactics {

class LevelAmmunitionRemainingText
    : public Vt::Essentials::UIText<Vt::Essentials::IBindingOf<const LevelAmmunitionConfigEntry*>> {
  ENGINE_TYPE(LevelAmmunitionRemainingText, "Morn.Tactics.LevelAmmunitionRemainingText",
              Vt::Essentials::UIText<Vt::Essentials::IBindingOf<const LevelAmmunitionConfigEntry*>>)

 public:
  std::string getText() override;
};

}  // namespace Morn::Tactics
