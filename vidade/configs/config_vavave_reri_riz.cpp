/*
 * Registers the two bridge settings for reflection and reads them through static getters that also
 * work when no singleton instance exists.
 */
#include "vidade/configs/config_vavave_reri_riz.h"

#include "core/cheats/cheat_gui_attributes.h"

namespace Vt::VavaveReriRIZ {

void Config_VavaveReriRIZ::reflect(engine::TypeBuilder<Config_VavaveReriRIZ>& t) {
  t.field("infiniteBudget", &Config_VavaveReriRIZ::infiniteBudgetSetting);
  t.field("jointSnappingRadiusMultiplier", &Config_VavaveReriRIZ::jointSnappingRadiusMultiplierSetting)
      .attr(Essentials::CheatGui::CheatGuiDisplayable(true));
}

bool Config_VavaveReriRIZ::infiniteBudget() {
  // The && stops before instance() when there is none, so the budget is then limited.
  return doesSingletonInstanceExist() && instance()->infiniteBudgetSetting;
}

float Config_VavaveReriRIZ::jointSnappingRadiusMultiplier() {
  // The fallback repeats the member's initialiser in the header; change both together.
  return doesSingletonInstanceExist() ? instance()->jointSnappingRadiusMultiplierSetting : 1.5f;
}

}  // namespace Vt::VavaveReriRIZ
