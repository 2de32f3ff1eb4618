#include "levels/widgets/level_finish_criteria_widgets.h"

namespace Vt::GameSDK::Levels {
namespace {

template <class B>
ILevelFinishCriteria* boundCriteria(B* binding) {
  return binding && binding->isBound() ? binding->data() : nullptr;
}

}  // namespace

void LevelFinishCriteriaAchievedVisibility::onServiceChanged() {
  Visibility::onServiceChanged();
  ILevelFinishCriteria* c = boundCriteria(Source);
  setVisible(c != nullptr && c->achieved());
}

void LevelFinishCriteriaFailedVisibility::onServiceChanged() {
  Visibility::onServiceChanged();
  ILevelFinishCriteria* c = boundCriteria(Source);
  setVisible(c != nullptr && c->impossible());
}

std::string LevelFinishCriteriaCountText::getText() {
  auto* counted = dynamic_cast<ILevelFinishCriteriaWithCount*>(boundCriteria(Source));
  return counted ? std::to_string(counted->allCount()) : "err";
}

std::string FinishAreaIdentifierText::getText() {
  if (!Source || !Source->isBound()) return {};
  switch (Source->data()) {
    case AFinishCriteria_Area::FinishAreaIdentifier::A: return "A";
    case AFinishCriteria_Area::FinishAreaIdentifier::B: return "B";
    case AFinishCriteria_Area::FinishAreaIdentifier::C: return "C";
    case AFinishCriteria_Area::FinishAreaIdentifier::D: return "D";
  }
  return {};
}

}  // namespace Vt::GameSDK::Levels
