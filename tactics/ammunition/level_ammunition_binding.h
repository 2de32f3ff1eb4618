// The ammunition entry of the selected survivor's weapon for the tactic widgets: the first of
// the survivor's skills that needs ammunition picks the entry.
#pragma once
#include <string>

#include "engine/core/ref.h"
#include "framework/bindings/binding.h"
#include "tactics/ammunition/level_ammunition_config_entry.h"

namespace Morn::Tactics {

class Character;
class LevelAmmunitionHandler;

class LevelAmmunitionBinding : public Vt::Essentials::Binding<const LevelAmmunitionConfigEntry*> {
  ENGINE_TYPE(LevelAmmunitionBinding, "Morn.Tactics.LevelAmmunitionBinding",
              Vt::Essentials::Binding<const LevelAmmunitionConfigEntry*>)

 public:
  LevelAmmunitionBinding() = default;
  LevelAmmunitionBinding(const LevelAmmunitionBinding& o)
      : Vt::Essentials::Binding<const LevelAmmunitionConfigEntry*>(o),
        levelAmmunitionHandlerName(o.levelAmmunitionHandlerName),
        characterBindingName(o.characterBindingName) {}

  // The entry for this survivor (none selected counts as Move, which has no entry).
  [[nodiscard]] static const LevelAmmunitionConfigEntry* entryFor(const Character* character,
                                                                  LevelAmmunitionHandler* handler);

  std::string levelAmmunitionHandlerName;
  std::string characterBindingName;

 protected:
  engine::Routine awakeEx() override;
  const LevelAmmunitionConfigEntry* getData() override;

 private:
  engine::Ref<LevelAmmunitionHandler> levelAmmunitionHandler;
  Vt::Essentials::IBindingOf<const Character*>* characterBinding = nullptr;
};

}  // namespace Morn::Tactics
