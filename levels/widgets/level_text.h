// A level's text from a template: "{0}" the episode and number (2-3), "{1}" the level's name,
// "{2}" its description; "Not Bound" while no level is held.
#pragma once
#include <string>

#include "core/localisation/localizer.h"
#include "framework/bindings/binding_of_interface.h"
#include "framework/ui/texts/ui_text.h"
#include "levels/manager/levels_manager.h"

namespace Vt::GameSDK::Levels {

class LevelText : public Essentials::UIText<Essentials::IBindingOf<Level*>, LevelsManager, Essentials::Localizer> {
  ENGINE_TYPE(LevelText, "Vt.GameSDK.Levels.LevelText",
              Essentials::UIText<Essentials::IBindingOf<Level*>, LevelsManager, Essentials::Localizer>)

 public:
  LevelText() = default;
  LevelText(const LevelText& o) : UIText(o), baseString(o.baseString), baseStringLocalized(o.baseStringLocalized) {}

  std::string baseString;
  // The template is a text id.
  bool baseStringLocalized = true;

  std::string getText() override;
  // The rule itself, for a level and a manager (the template already localized).
  static std::string format(std::string text, const Level& level, const LevelsManager& manager);
};

}  // namespace Vt::GameSDK::Levels
