#include "vidade/catalog/construction_element_widgets.h"

#include <algorithm>

namespace Vt::VavaveReriRIZ {

std::string ConstructionElementDisplayNameText::displayNameOf(const ConstructionElementConfig* config) {
  if (!config) return kNotBound;
  if (!config->displayNameKey.empty()) {
    std::string text = Essentials::Localizer::text(config->displayNameKey);
    // A table without the key gives nothing useful: the plain name is better than a blank.
    const bool blank = std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == ' ' || c == '\t'; });
    if (!blank && text != config->displayNameKey) return text;
  }
  return config->displayName;
}

std::string ConstructionElementDisplayNameText::getText() {
  Essentials::IBindingOf<ConstructionElementConfig*>* source = Source;
  return displayNameOf(source && source->isBound() ? source->data() : nullptr);
}

}  // namespace Vt::VavaveReriRIZ
