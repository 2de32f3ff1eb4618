// Layout rule sets of a player: an enabled rule set picks, per controller kind, which layout
// of the maps is in effect ("SwitchRules" swaps the face buttons, say). apply() re-evaluates.
#pragma once
#include <string>
#include <vector>

#include "engine/actions/controller_map.h"

namespace engine::actions {

struct LayoutRule {
  ControllerKind controllerKind = ControllerKind::Joystick;
  std::string layout = "Default";
};

struct LayoutRuleSet {
  std::string tag;
  bool enabled = false;
  std::vector<LayoutRule> rules;
};

class LayoutManager {
 public:
  std::vector<LayoutRuleSet>& ruleSets() { return ruleSets_; }
  [[nodiscard]] const std::vector<LayoutRuleSet>& ruleSets() const { return ruleSets_; }
  // Per controller kind the first enabled rule set's layout, else "Default"; a category that
  // has no map of the wanted layout keeps its "Default" maps.
  void apply(std::vector<ControllerMap>& maps) const;

 private:
  std::vector<LayoutRuleSet> ruleSets_;
};

}  // namespace engine::actions
