// The parts of one build-menu entry, each on the entry's element binding: a button that makes
// the entry's element the selected one, a visibility that shows while it is, the element's
// localised name and its picture as a sprite binding.
#pragma once
#include <memory>
#include <string>

#include "core/localisation/localizer.h"
#include "engine/render/texture_2d.h"
#include "framework/bindings/binding_to_binding.h"
#include "framework/ui/buttons/set_binding_data_button.h"
#include "framework/ui/texts/ui_text.h"
#include "framework/ui/visibility/binding_visibilities.h"
#include "vidade/configs/construction_element_config.h"

namespace Vt::VavaveReriRIZ {

// Copies the entry's element (its source) into the selected element (its root binding).
class SelectConstructionElementConfig final : public Essentials::SetBindingDataButton<ConstructionElementConfig*> {
  ENGINE_TYPE(SelectConstructionElementConfig, "Vt.VavaveReriRIZ.SelectConstructionElementConfig",
              Essentials::SetBindingDataButton<ConstructionElementConfig*>)
};

// Shows its children while the entry's element is the selected one.
class ConstructionElementSelectedVisibility final : public Essentials::BindingMatchVisibility<ConstructionElementConfig*> {
  ENGINE_TYPE(ConstructionElementSelectedVisibility, "Vt.VavaveReriRIZ.ConstructionElementSelectedVisibility",
              Essentials::BindingMatchVisibility<ConstructionElementConfig*>)

 public:
  static void reflect(engine::TypeBuilder<ConstructionElementSelectedVisibility>& t) { reflectSourceNames(t); }
};

// The bound element's name in the current language: the text of its `displayNameKey`, else its
// `displayName`; "<n.b.>" while nothing is bound.
class ConstructionElementDisplayNameText final
    : public Essentials::UIText<Essentials::IBindingOf<ConstructionElementConfig*>, Essentials::Localizer> {
  ENGINE_TYPE(ConstructionElementDisplayNameText, "Vt.VavaveReriRIZ.ConstructionElementDisplayNameText",
              Essentials::UIText<>)

 public:
  static constexpr const char* kNotBound = "<n.b.>";
  std::string getText() override;
  // The name shown for `config` (none: kNotBound).
  [[nodiscard]] static std::string displayNameOf(const ConstructionElementConfig* config);
};

}  // namespace Vt::VavaveReriRIZ

// The bound element's picture; none for no element.
class ConstructionElementConfigToSpriteBinding final
    : public Vt::Essentials::BindingToBinding<Vt::VavaveReriRIZ::ConstructionElementConfig*,
                                              std::shared_ptr<engine::Sprite>> {
  ENGINE_TYPE(ConstructionElementConfigToSpriteBinding, "ConstructionElementConfigToSpriteBinding",
              Vt::Essentials::BindingToBinding<Vt::VavaveReriRIZ::ConstructionElementConfig*, std::shared_ptr<engine::Sprite>>)

 protected:
  using BindingToBinding::getData;
  std::shared_ptr<engine::Sprite> getData(Vt::VavaveReriRIZ::ConstructionElementConfig* const& config) override {
    return config ? config->icon : nullptr;
  }
};
