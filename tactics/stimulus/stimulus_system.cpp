/*
 * Files sources and listeners by stimulus type and then by source kind, and turns those lists into
 * one evaluation per step. An evaluation runs in fixed phases: refresh every registered object,
 * schedule one job per pair of lists, wait for all jobs, apply the results in scheduling order,
 * then run the after-step hook. The completion records point straight into the kind lists, so no
 * new kind may be added between scheduling and completion. Enabling hooks the service into the
 * physics stepper, which gets the evaluation as a callback to run before 2D physics.
 */
#include "tactics/stimulus/stimulus_system.h"

#include <algorithm>

#include "engine/base/log.h"
#include "simulation/stepper/physics_stepper.h"
#include "tactics/stimulus/stimulus_base.h"
#include "tactics/stimulus/stimulus_listener.h"

namespace Morn::StimulusSystem {

namespace {
using Vt::GameSDK::ConsistentPhysics::MornConsistentServicesOrder;
using Vt::GameSDK::ConsistentPhysics::PhysicsStepper;

// Creates the entry on first use. The reference points into the map's vector, so adding another
// kind can invalidate it; use it at once and don't keep it.
template <class T>
std::vector<T*>& listOf(StimulusSystem::KindMap<T>& map, StimulusSource kind) {
  for (auto& entry : map)
    if (entry.kind == kind) return entry.items;
  map.push_back({kind, {}});
  return map.back().items;
}

// Returns null instead of adding an entry, so lookups during unregistering and evaluation leave
// the map's layout alone.
template <class T>
std::vector<T*>* findList(StimulusSystem::KindMap<T>& map, StimulusSource kind) {
  for (auto& entry : map)
    if (entry.kind == kind) return &entry.items;
  return nullptr;
}

template <class T>
void addUnique(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Erasing keeps the order of the remaining items, which matters because equally near sources are
// decided by list order. An item that is not in the list is ignored.
template <class T>
void removeItem(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}
}  // namespace

StimulusSystem::StimulusSystem() = default;

// The lists, scratch holders and registered_ start out fresh, so a copy is not known to the
// stepper until its own onEnable runs.
StimulusSystem::StimulusSystem(const StimulusSystem& o)
    : Vt::Essentials::SingletonHostBehaviour<StimulusSystem>(o), visualHanderSettings(o.visualHanderSettings) {}

// Registering twice has no further effect. The type and kind reported now choose the list, and
// unregisterSource searches by the values reported then, so they must not change in between.
void StimulusSystem::registerSource(AStimulusSource& source) {
  addUnique(listOf(typeSources[index(source.stimulusType())], source.source()), &source);
  addUnique(allBases_, static_cast<AStimulusBase*>(&source));
}

void StimulusSystem::unregisterSource(AStimulusSource& source) {
  if (auto* list = findList(typeSources[index(source.stimulusType())], source.source())) {
    removeItem(*list, &source);
    removeItem(allBases_, static_cast<AStimulusBase*>(&source));
  }
}

// A listener goes into one list per observed kind but only once into allBases_. One that observes
// Human and Radio can be completed twice in a step, yet is refreshed once.
void StimulusSystem::registerListener(AStimulusListener& listener) {
  for (StimulusSource kind : listener.observedSources())
    addUnique(listOf(typeListeners[index(listener.stimulusType())], kind), &listener);
  addUnique(allBases_, static_cast<AStimulusBase*>(&listener));
}

void StimulusSystem::unregisterListener(AStimulusListener& listener) {
  for (StimulusSource kind : listener.observedSources())
    if (auto* list = findList(typeListeners[index(listener.stimulusType())], kind)) removeItem(*list, &listener);
  removeItem(allBases_, static_cast<AStimulusBase*>(&listener));
}

void StimulusSystem::evaluateStimuli() {
  VisualStimulusHandler::init(&visualHanderSettings);
  // Must come before scheduling, because the sight job works on positions and boxes copied from
  // these objects at that point.
  for (AStimulusBase* base : allBases_) base->beforeStimulusSteps();

  handles_.clear();
  completions_.clear();
  lastPairs_.clear();
  // Slots are counted separately per type: two audio pairs and one sight pair use audio slots 0
  // and 1 and visual slot 0.
  std::size_t audioSlots = 0, visualSlots = 0;
  for (int t = 0; t < 2; ++t) {
    KindMap<AStimulusSource>& kinds = typeSources[t];
    KindMap<AStimulusListener>& listenerKinds = typeListeners[t];
    if (kinds.empty() || listenerKinds.empty()) continue;
    const StimulusType type = typeAt(t);
    for (auto& entry : kinds) {
      std::vector<AStimulusListener*>* listeners = findList(listenerKinds, entry.kind);
      if (!listeners || listeners->empty()) continue;
      // An emptied source list is still evaluated: its listeners lose reach.
      if (type == StimulusType::Audio) {
        if (audioSlots == audioHolders_.size()) audioHolders_.emplace_back();
        handles_.push_back(AudioStimulusHandler::scheduleJob(entry.items, *listeners, audioHolders_[audioSlots]));
        completions_.push_back({type, &entry.items, listeners, audioSlots++});
      } else {
        if (visualSlots == visualHolders_.size()) visualHolders_.emplace_back();
        handles_.push_back(VisualStimulusHandler::scheduleJob(entry.items, *listeners, visualHolders_[visualSlots]));
        completions_.push_back({type, &entry.items, listeners, visualSlots++});
      }
      lastPairs_.push_back({type, entry.kind});
    }
  }

  // Every job of this step has finished before the first completion reads an output.
  for (engine::JobHandle& h : handles_) h.complete();
  handles_.clear();

  // A listener's target carries over from one pair to the next, so a later sight pair competes
  // with what an earlier pair chose in the same step.
  for (const Completion& c : completions_) {
    if (c.type == StimulusType::Audio)
      AudioStimulusHandler::jobComplete(*c.sources, *c.listeners, audioHolders_[c.slot]);
    else
      VisualStimulusHandler::jobComplete(*c.sources, *c.listeners, visualHolders_[c.slot]);
  }

  // Temporary sounds count down here; a destroyed one unregisters when its object goes.
  for (std::size_t i = 0; i < allBases_.size(); ++i) allBases_[i]->afterStimulusStepped();
}

int32_t StimulusSystem::order() const { return static_cast<int32_t>(MornConsistentServicesOrder::Order::StimulusSystem); }

// The interface method is const while an evaluation changes the lists and scratch data, hence the
// cast. The callback holds a bare pointer, so this object must outlive it.
StimulusSystem::Action StimulusSystem::beforePhysics2D() const {
  auto* self = const_cast<StimulusSystem*>(this);
  return [self] { self->evaluateStimuli(); };
}

void StimulusSystem::onEnable() {
  if (!registered_) {
    PhysicsStepper::registerConsistentService(this);
    registered_ = true;
  }
}

void StimulusSystem::onDisable() {
  if (registered_) {
    PhysicsStepper::unRegisterConsistentService(this);
    registered_ = false;
  }
}

}  // namespace Morn::StimulusSystem
