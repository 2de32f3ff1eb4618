// The label of an option entry: the localized text of the entry's label id, renewed when the
// language changes.
#pragma once
#include "core/ui_texts/ui_text_localized.h"

namespace Vt::GameSDK::Options {

class OptionFieldNameTextSetter : public Essentials::UIText_Localized<> {
  ENGINE_TYPE(OptionFieldNameTextSetter, "Vt.GameSDK.Options.OptionFieldNameTextSetter", Essentials::UIText_Localized<>)

 public:
  std::string getText() override;
  static void reflect(engine::TypeBuilder<OptionFieldNameTextSetter>& t) { (void)t; }
};

}  // namespace Vt::GameSDK::Options
