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
  const auto* materials = engine::findObjectOfType<app::LevelMaterials>();
  ASSERT_NE(materials, nullptr);
  const engine::Vec2 links[][2] = {{{-4, 0}, {-2, 0}}, {{-2, 0}, {0, 0}}, {{0, 0}, {2, 0}},
                                   {{2, 0}, {4, 0}},   {{-4, -2}, {-2, 0}}, {{4, -2}, {2, 0}}};
  for (const auto& l : links) {
    Vt::VavaveReriRIZ::AddRemoveVidadeLink::BuildVidadeLinkCommand c;
    c.LinkConfig = materials->road;
    c.StartJointPosition_PS = l[0];
    c.EndJointPosition_PS = l[1];
    ASSERT_TRUE(Vt::Undo::ChangeHistory::performCommand(c, true));
  }
}

}  // namespace app::testing
