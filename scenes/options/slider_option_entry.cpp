/*
 * Finds its slider and bound property at start, shows the manager's value on request, and from
 * then on writes each move to the manager until it is disabled. An unknown property name is logged
 * and leaves the slider unbound.
 */
#include "scenes/options/slider_option_entry.h"

#include "engine/base/log.h"
#include "engine/core/scene_object.h"

namespace Vt::GameSDK::Options {

engine::Routine SliderOptionEntry::awakeEx() {
  co_yield AOptionEntry::awakeEx();
  slider = sceneObject().getComponentInChildren<engine::ui::Slider>(true);
  optionProperty = OptionsManager::floatProperty(optionPropertyName);
  if (!optionProperty)
    engine::Log::error("[SliderOptionEntry] No option value named \"" + optionPropertyName + "\"", this);
}

void SliderOptionEntry::SetValueFromProfile() {
  engine::ui::Slider* s = slider.get();
  if (!s || !optionProperty || !optionsManager) return;
  // Listening stops during the write so that showing a value cannot store it again.
  listen(false);
  s->setValue((optionsManager->*optionProperty->get)(), false);
  listen(true);
}

void SliderOptionEntry::listen(bool on) {
  engine::ui::Slider* s = slider.get();
  // Guards against a second registration, whose token would overwrite the first.
  if (on == listening_ || !s) return;
  if (on) {
    token_ = s->valueChanged.add([this](float v) {
      if (optionsManager && optionProperty) (optionsManager->*optionProperty->set)(v);
    });
  } else {
    s->valueChanged.remove(token_);
  }
  listening_ = on;
}

}  // namespace Vt::GameSDK::Options
