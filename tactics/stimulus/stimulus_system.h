// The per-step perception service of a level: refreshes every source and listener, runs one job
// per (stimulus type, source kind) pair, waits for all, then lets each type's handler update the
// listeners on the main thread, audio before sight.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/jobs/job_handle.h"
#include "framework/singletons/singleton_host_behaviour.h"
#include "simulation/stepper/consistent_physics_service.h"
#include "tactics/stimulus/audio_stimulus_handler.h"
#include "tactics/stimulus/stimulus_types.h"
#include "tactics/stimulus/visual_stimulus_handler.h"

namespace Morn::StimulusSystem {

class AStimulusBase;
class AStimulusSource;
class AStimulusListener;

class StimulusSystem : public Vt::Essentials::SingletonHostBehaviour<StimulusSystem>,
                       public Vt::GameSDK::ConsistentPhysics::IConsistentPhysicsService {
  ENGINE_TYPE(StimulusSystem, "Morn.StimulusSystem.StimulusSystem", Vt::Essentials::SingletonHostBehaviour<StimulusSystem>)

 public:
  template <class T>
  struct KindList {
    StimulusSource kind;
    std::vector<T*> items;
  };
  template <class T>
  using KindMap = std::vector<KindList<T>>;  // in the order kinds were first seen

  StimulusSystem();
  // A copy keeps the authored settings only.
  StimulusSystem(const StimulusSystem& o);

  VisualStimulusHandler::VisualStimulusHanderSettings visualHanderSettings;

  void registerSource(AStimulusSource& source);
  void unregisterSource(AStimulusSource& source);
  void registerListener(AStimulusListener& listener);
  void unregisterListener(AStimulusListener& listener);

  // One evaluation of hearing and sight.
  void evaluateStimuli();

  int32_t order() const override;
  Action beforePhysics2D() const override;

  // Inspection.
  [[nodiscard]] const KindMap<AStimulusSource>& sources(StimulusType type) const { return typeSources[index(type)]; }
  [[nodiscard]] const KindMap<AStimulusListener>& listeners(StimulusType type) const { return typeListeners[index(type)]; }
  [[nodiscard]] const std::vector<AStimulusBase*>& allBases() const { return allBases_; }
  // The (type, kind) pairs the last evaluation ran, in completion order.
  struct EvaluatedPair {
    StimulusType type;
    StimulusSource kind;
  };
  [[nodiscard]] const std::vector<EvaluatedPair>& lastEvaluatedPairs() const { return lastPairs_; }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  // Audio first, then sight: the order of evaluation.
  static constexpr int index(StimulusType type) { return type == StimulusType::Audio ? 0 : 1; }
  static constexpr StimulusType typeAt(int i) { return i == 0 ? StimulusType::Audio : StimulusType::Visual; }

  struct Completion {
    StimulusType type;
    std::vector<AStimulusSource*>* sources;
    std::vector<AStimulusListener*>* listeners;
    std::size_t slot;
  };

  KindMap<AStimulusSource> typeSources[2];
  KindMap<AStimulusListener> typeListeners[2];
  std::vector<AStimulusBase*> allBases_;
  std::vector<engine::JobHandle> handles_;
  std::vector<Completion> completions_;
  std::vector<EvaluatedPair> lastPairs_;
  // Scratch per pair slot, kept between steps (deque: stable addresses while growing).
  std::deque<AudioStimulusHandler::AudioNativeArrayContainer> audioHolders_;
  std::deque<VisualStimulusHandler::VisualNativeArrayContainer> visualHolders_;
  bool registered_ = false;
};

}  // namespace Morn::StimulusSystem
