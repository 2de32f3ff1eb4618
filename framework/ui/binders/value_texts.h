// Texts that show a value without code: an int binding put into a pattern, and a named
// property of any scene component (refreshed every frame).
#pragma once
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "framework/bindings/binding.h"
#include "framework/ui/texts/ui_text.h"

namespace Vt::Essentials {

// Every "{0}" of `pattern` replaced by `value`.
std::string replaceToken(std::string_view pattern, std::string_view value);

class IntBindingValueText : public UIText<Binding<int>> {
  ENGINE_TYPE(IntBindingValueText, "Vt.Essentials.IntBindingValueText", UIText<>)

 public:
  static void reflect(engine::TypeBuilder<IntBindingValueText>& t);
  std::string wildcardPattern;

  std::string getText() override;
};

class ComponentPropertyText : public UIText<> {
  ENGINE_TYPE(ComponentPropertyText, "Vt.Essentials.ComponentPropertyText", UIText<>)

 public:
  static void reflect(engine::TypeBuilder<ComponentPropertyText>& t);
  ComponentPropertyText() = default;
  ComponentPropertyText(const ComponentPropertyText& o)
      : UIText<>(o), hostObj(o.hostObj), propertyName(o.propertyName), pattern(o.pattern) {}

  engine::Ref<engine::Component> hostObj;
  std::string propertyName;
  std::string pattern = "{0}";

  // "N/A" without a live object or for a name that is no readable member of its type; an
  // absent value shows as the empty text.
  std::string getText() override;

 protected:
  void onFrame() override;

 private:
  bool warnedMissing_ = false;
};

}  // namespace Vt::Essentials
