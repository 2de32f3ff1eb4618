#include "scenes/options/option_field_name_text_setter.h"

#include "engine/core/scene_object.h"
#include "scenes/options/a_option_entry.h"

namespace Vt::GameSDK::Options {

std::string OptionFieldNameTextSetter::getText() {
  // The entry sits at the root of the row's template, above this label.
  if (auto* entry = sceneObject().getComponentInParent<AOptionEntry>(true)) key = entry->FieldNameLokaString();
  return UIText_Localized<>::getText();
}

}  // namespace Vt::GameSDK::Options
