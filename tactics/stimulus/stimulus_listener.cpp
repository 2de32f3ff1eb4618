/*
 * Keeps a current target plus a list of interest values that rise and fall step by step and weight
 * the target's base value. Entries are added when a source is first targeted and stay, in that
 * order, until the listener is disabled. Snapshots rely on this order, because they record the
 * values without their sources.
 */
#include "tactics/stimulus/stimulus_listener.h"

#include <algorithm>

#include "simulation/snapshots/component_snapshot_attribute.h"
#include "tactics/stimulus/stimulus_system.h"

namespace Morn::StimulusSystem {

void AStimulusListener::reflect(engine::TypeBuilder<AStimulusListener>& t) {
  t.notAddable();
  Vt::Snapshots::snapshotReferenceField(t, "_targetSource", &AStimulusListener::_targetSource);
  Vt::Snapshots::snapshotField(t, "TargetBaseValue", &AStimulusListener::TargetBaseValue);
  Vt::Snapshots::snapshotField(t, "InReach", &AStimulusListener::InReach);
  Vt::Snapshots::snapshotProperty(t, "snapshotInterests", &AStimulusListener::snapshotInterests,
                                  &AStimulusListener::setSnapshotInterests);
}

AStimulusListener::SourceInterests* AStimulusListener::findEntry(const AStimulusSource* source) {
  for (auto& e : sourceInterests_)
    if (e.Source.getUnchecked() == source) return &e;
  return nullptr;
}

const AStimulusListener::SourceInterests* AStimulusListener::findEntry(const AStimulusSource* source) const {
  for (const auto& e : sourceInterests_)
    if (e.Source.getUnchecked() == source) return &e;
  return nullptr;
}

void AStimulusListener::setTargetSource(AStimulusSource* source) {
  // A source targeted before keeps its entry, so one that had faded to 0.4 resumes at 0.4 instead
  // of 1.
  if (source && !findEntry(source)) sourceInterests_.push_back({engine::Ref<AStimulusSource>(source), 1.0f, true});
  _targetSource = source;
}

float AStimulusListener::targetValue() const {
  AStimulusSource* target = targetSource();
  if (!target) return 0.0f;
  const SourceInterests* e = findEntry(target);
  // Interest 0.5 with base value 0.8 gives 0.4. A target can lack an entry after a disable cleared
  // the list; it then counts in full.
  return e ? e->Interest * TargetBaseValue : TargetBaseValue;
}

// No target counts as lost, a target without an entry does not. The comparison is strict, so
// interest exactly at the threshold is still held.
bool AStimulusListener::interestInCurrentSourceLost() const {
  AStimulusSource* target = targetSource();
  if (!target) return true;
  const SourceInterests* e = findEntry(target);
  return e && e->Interest < interestLostThreshold;
}

void AStimulusListener::increaseInterest(AStimulusSource* source) {
  (void)source;
  AStimulusSource* target = targetSource();
  if (!target) return;
  // Capped at 1; at the default step, climbing from 0.1 to 1 takes about 450 calls.
  if (SourceInterests* e = findEntry(target)) e->Interest = std::min(e->Interest + stimulusIncreasePerStep, 1.0f);
}

void AStimulusListener::decreaseInterest(AStimulusSource* source) {
  (void)source;
  AStimulusSource* target = targetSource();
  if (!target) return;
  // The floor keeps interest above zero, so a faded target with a positive base value still has a
  // positive strength.
  if (SourceInterests* e = findEntry(target)) e->Interest = std::max(0.001f, e->Interest - stimulusDecreasePerStep);
}

// Returns a copy, so changing it does not affect the listener.
AStimulusListener::SourceInterests AStimulusListener::interestOf(const AStimulusSource* source) const {
  const SourceInterests* e = findEntry(source);
  return e ? *e : SourceInterests{};
}

std::vector<float> AStimulusListener::snapshotInterests() const {
  std::vector<float> values;
  values.reserve(sourceInterests_.size());
  for (const auto& e : sourceInterests_) values.push_back(e.Interest);
  return values;
}

// Matches values to entries by index: restoring a single 0.4 onto two entries gives 0.4 and 1, and
// surplus values are ignored. Entries must therefore not be reordered between recording and
// restoring.
void AStimulusListener::setSnapshotInterests(const std::vector<float>& values) {
  for (std::size_t i = 0; i < sourceInterests_.size(); ++i) sourceInterests_[i].Interest = i < values.size() ? values[i] : 1.0f;
}

void AStimulusListener::activate() {
  if (auto* system = StimulusSystem::instance()) system->registerListener(*this);
}

void AStimulusListener::deactivate() {
  if (auto* system = StimulusSystem::doesInstanceExist()) system->unregisterListener(*this);
}

// Unregisters through the base first, then forgets all interests, so sources targeted after the
// next enable start at 1. The target reference itself is kept.
void AStimulusListener::onDisable() {
  AStimulusBase::onDisable();
  sourceInterests_.clear();
}

}  // namespace Morn::StimulusSystem
