#include "vidade/catalog/construction_element_widgets.h"

#include <algorithm>

namespace Vt::VavaveReriRIZ {

std::string ConstructionElementDisplayNameText::displayNameOf(const ConstructionElementConfig* config) {
  if (!config) return kNotBound;
  if (!config->displayNameKey.empty()) {
    std::string text = Essentials::Localizer::text(config->displayNameKey);
    // A table without the key answers blank or an error text: the plain name is better.
    const bool blank = std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == ' ' || c == '\t'; });
    const std::string error = std::string(Essentials::Localizer::errorPrefix) + ":";
    if (!blank && text.rfind(error, 0) != 0) return text;
  }
  return config->displayName;
}

std::string ConstructionElementDisplayNameText::getText() {
  Essentials::IBindingOf<ConstructionElementConfig*>* source = Source;
  return displayNameOf(source && source->isBound() ? source->data() : nullptr);
}

}  // namespace Vt::VavaveReriRIZ
