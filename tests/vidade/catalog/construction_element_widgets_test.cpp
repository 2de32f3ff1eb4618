// The build-menu entry's name: the localised text of the element's key, its plain name when
// the tables have no text for the key (or no key is set), "<n.b.>" without an element.
#include "vidade/catalog/construction_element_widgets.h"

#include <gtest/gtest.h>

#include "tests/vidade/support/vidade_test.h"

namespace vidadetest {
namespace {

using V::ConstructionElementDisplayNameText;

TEST(ConstructionElementDisplayName, FallsBackToThePlainNameAndMarksAMissingElement) {
  EXPECT_EQ(ConstructionElementDisplayNameText::displayNameOf(nullptr), "<n.b.>");
  V::VidadeLinkElementConfig rope;
  rope.displayName = "Rope";
  EXPECT_EQ(ConstructionElementDisplayNameText::displayNameOf(&rope), "Rope") << "no key";
  rope.displayNameKey = "LC_MATERIAL_ROPE";
  EXPECT_EQ(ConstructionElementDisplayNameText::displayNameOf(&rope), "Rope") << "no text for the key";
}

}  // namespace
}  // namespace vidadetest
