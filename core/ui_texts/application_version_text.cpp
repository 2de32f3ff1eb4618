#include "core/ui_texts/application_version_text.h"

#include "core/app/config_essentials.h"

namespace Vt::Essentials {

std::string ApplicationVersionText::getText() {
  // Without a configuration the lookup logs it; the prefix and the mark are still shown.
  const Config_Essentials* config = Config_Essentials::instance();
  const std::string version = config ? config->applicationVersion() : std::string();
  return prefix + version + getDebugText();
}

std::string ApplicationVersionText::getDebugText() const {
  if (!Config_Essentials::debugBuild()) return {};
  const engine::ui::Text* element = textElement();
  return element && element->richText ? "<color=#ff0000> (DEBUG)</color>" : " (DEBUG)";
}

void ApplicationVersionText::reflect(engine::TypeBuilder<ApplicationVersionText>& t) {
  t.field("prefix", &ApplicationVersionText::prefix);
}

}  // namespace Vt::Essentials
