/*
 * Builds a fixed six-link bridge in the loaded level by performing the game's link commands
 * through the change history. The scene must already hold the level materials, with both wood and
 * steel among them.
 */
#include "tests/app/support/playground_solution.h"

#include <gtest/gtest.h>

#include "app/level_view.h"
#include "engine/core/scene_object.h"
#include "vidade/commands/add_remove_vidade_link.h"
#include "vidade/elements/vidade_joint.h"
#include "vidade/elements/vidade_link_component.h"
#include "vidade/history/change_history.h"

namespace app::testing {

void buildPlaygroundSolution() {
  // content/bridges/Playground.bridge: steel off each bank, where the truck meets the struts.
  const auto* materials = engine::findObjectOfType<app::LevelMaterials>();
  ASSERT_NE(materials, nullptr);
  const auto wood = materials->byName("Wood"), steel = materials->byName("Steel");
  ASSERT_TRUE(wood && steel);
  struct Link {
    engine::Vec2 from, to;
    // Points at the local wood and steel handles, which outlive the table.
    const std::shared_ptr<Vt::VavaveReriRIZ::VidadeLinkElementConfig>* material;
  };
  // Four links form a deck at y = 0 from x = -4 to 4; two struts rise from (-4, -2) and (4, -2) to
  // its joints at x = -2 and 2.
  const Link links[] = {{{-4, 0}, {-2, 0}, &steel},  {{-2, 0}, {0, 0}, &wood}, {{0, 0}, {2, 0}, &wood},
                        {{2, 0}, {4, 0}, &steel},    {{-4, -2}, {-2, 0}, &wood}, {{4, -2}, {2, 0}, &wood}};
  for (const Link& l : links) {
    Vt::VavaveReriRIZ::AddRemoveVidadeLink::BuildVidadeLinkCommand c;
    c.LinkConfig = *l.material;
    c.StartJointPosition_PS = l.from;
    c.EndJointPosition_PS = l.to;
    // The first refused link ends the build, leaving the earlier ones in place.
    ASSERT_TRUE(Vt::Undo::ChangeHistory::performCommand(c, true));
  }
}

}  // namespace app::testing
