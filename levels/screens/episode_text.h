// An episode's label: "<uppercase>" + the localized `key` with "{0}" the episode number +
// "</uppercase> - " + the episode's name (its id from the pattern, "LC_LevelPack0{0}").
#pragma once
#include <string>

#include "core/localisation/localizer.h"
#include "framework/bindings/binding_of_interface.h"
#include "framework/ui/texts/ui_text.h"
#include "levels/manager/levels_manager.h"

namespace Vt::GameSDK::Levels {

class EpisodeText : public Essentials::UIText<Essentials::IBindingOf<int>, LevelsManager, Essentials::Localizer> {
  ENGINE_TYPE(EpisodeText, "Vt.GameSDK.Levels.EpisodeText",
              Essentials::UIText<Essentials::IBindingOf<int>, LevelsManager, Essentials::Localizer>)

 public:
  EpisodeText() = default;
  EpisodeText(const EpisodeText& o) : UIText(o), key(o.key), LevelPackLokaKeyPattern(o.LevelPackLokaKeyPattern) {}

  // The text id of the label before the dash.
  std::string key;
  std::string LevelPackLokaKeyPattern = "LC_LevelPack0{0}";

  std::string getText() override;
  // The rule for an episode number, with the localizer's texts.
  [[nodiscard]] std::string textFor(int episode) const;
};

}  // namespace Vt::GameSDK::Levels
