/*
 * Turns the criterion bound to an objectives item into marks and text. The visibility classes work
 * out their state again on each service change, while the text classes compute a string when
 * asked. A missing binding or a criterion of an unsuitable kind is handled as an ordinary case.
 */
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

namespace {

enum class EntityMark { Achieved, Failed };

// Shared by both entity marks, which differ only in the question put to the criterion. A
// dynamic_cast of null gives null, so an unbound source and a wrong type end in the same branch.
template <class V>
void showEntityMark(V& v, EntityMark mark) {
  ::IPhysicsEntity* e = v.Source && v.Source->isBound() ? v.Source->data() : nullptr;
  ILevelFinishCriteria* c = boundCriteria(v.Source2);
  auto* specific = dynamic_cast<ILevelFinishCriteriaWithSpecificEntities*>(c);
  auto* entity = dynamic_cast<Morn::Entities::PhysicsEntity_Base*>(e);
  if (!specific || !entity) {
    // Passing the inversion flag cancels the inversion: true is turned into hidden when it is set,
    // and false stays hidden when it is not.
    v.setVisible(v.invert);  // hidden, whatever the inversion
    return;
  }
  v.setVisible(mark == EntityMark::Achieved ? specific->entityAchieved(*entity) : specific->entityFailed(*entity));
}

}  // namespace

void LevelFinishCriteriaSpecificEntityAchievedVisibility::onServiceChanged() {
  Visibility::onServiceChanged();
  showEntityMark(*this, EntityMark::Achieved);
}

void LevelFinishCriteriaSpecificEntityFailedVisibility::onServiceChanged() {
  Visibility::onServiceChanged();
  showEntityMark(*this, EntityMark::Failed);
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
  // Reached only by a value outside the four enumerators, as each case returns.
  return {};
}

}  // namespace Vt::GameSDK::Levels
