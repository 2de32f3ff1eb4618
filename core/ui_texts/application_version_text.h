// Shows the application version from the essentials configuration, marked in debug builds.
#pragma once
#include <string>

#include "framework/ui/texts/ui_text.h"

namespace Vt::Essentials {

class ApplicationVersionText : public UIText<> {
  ENGINE_TYPE(ApplicationVersionText, "Vt.Essentials.ApplicationVersionText", UIText<>)

 public:
  std::string prefix = "v";

  // prefix + version + the debug mark.
  std::string getText() override;
  // The red " (DEBUG)" mark in debug builds (plain when the element has no rich text).
  std::string getDebugText() const;

  static void reflect(engine::TypeBuilder<ApplicationVersionText>& t);
};

}  // namespace Vt::Essentials
