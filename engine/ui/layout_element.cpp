/*
 * Registers the size hints and the ignore flag under their field names; the layout code reads the
 * values straight from the component.
 */
#include "engine/ui/layout_element.h"

namespace engine::ui {

void LayoutElement::reflect(TypeBuilder<LayoutElement>& t) {
  t.field("preferredWidth", &LayoutElement::preferredWidth);
  t.field("preferredHeight", &LayoutElement::preferredHeight);
  t.field("flexibleWidth", &LayoutElement::flexibleWidth);
  t.field("flexibleHeight", &LayoutElement::flexibleHeight);
  t.field("ignoreLayout", &LayoutElement::ignoreLayout);
}

}  // namespace engine::ui
