// Binds a named track of a timeline player's timeline to a target at run time: its own
// object, an override object, or the object published by another binder of the same track
// name (a proxy subject). Re-binds when the player's timeline changes, when configured so.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/timeline.h"
#include "engine/async/event.h"
#include "framework/lifecycle/initialization_behaviour.h"

namespace engine {
class TimelinePlayer;
}

namespace Vt::Essentials {

class DynamicTimelineBinder : public InitializationBehaviour<> {
  ENGINE_TYPE(DynamicTimelineBinder, "Vt.Essentials.DynamicTimelineBinder", InitializationBehaviour<>)

 public:
  enum class BindTargetLocation : std::int32_t { Self = 0, Override = 1, ProxySubject = 2 };
  enum class BindMode : std::int32_t { First = 0, PreferEmpty = 1, Empty = 2, Proxy = 3 };
  enum class DestinationTimelineSource : std::int32_t { ReelDeck = 0, Reel = 1 };
  enum class BindFrequency : std::int32_t { EditorOnly = 0, InitialDestination = 1, DestinationChanges = 2 };

  static constexpr const char* kAlreadyBound = "Track with Name {0} is already bound! Binding gets overwritten!";
  static constexpr const char* kNoReelDeck = "ReelDeck not found. Will never bind to track.";
  static constexpr const char* kNoReel = "ReelDeck has no \"Reel\" set. Will never bind to track";

  BindTargetLocation bindTargetLocation = BindTargetLocation::Self;
  engine::Ref<engine::SceneObject> bindTargetOverride;
  BindMode bindMode = BindMode::First;
  // Replaced at start-up by the player on the object or its parents (not for Proxy).
  engine::Ref<engine::TimelinePlayer> reelDeck;
  DestinationTimelineSource destinationTimeline = DestinationTimelineSource::ReelDeck;
  BindFrequency bindFrequency = BindFrequency::InitialDestination;
  std::shared_ptr<const engine::Timeline> targetReel;
  std::string trackName;

  DynamicTimelineBinder() = default;
  DynamicTimelineBinder(const DynamicTimelineBinder& o);

  // Follows proxy subjects; none when one is missing or the chain repeats a binder.
  engine::SceneObject* bindTargetObject() const;
  // The first live proxy subject with that track name other than this binder.
  DynamicTimelineBinder* findProxySubject(const std::string& name) const;
  void updateBinding();
  void setTargetTimeline();

  engine::Object* getBindTargetReference(const engine::TimelineOutput& track) const;
  std::optional<engine::TimelineOutput> getCurrentlyBoundTrack(const engine::Timeline& timeline,
                                                               engine::Object*& bindTargetReference) const;
  engine::Object* getBoundObjectReference(const engine::TimelineOutput& track) const;
  std::optional<engine::TimelineOutput> getBindingTarget(const engine::Timeline& timeline) const;
  std::string getNoTrackErrorMessage() const;

  const std::shared_ptr<const engine::Timeline>& targetTimeline() const { return _targetTimeline; }
  bool initiallySet() const { return initiallySet_; }

  static std::size_t proxySubjectCount() { return proxySubjects_.size(); }
  static void resetStatics();
  static void reflect(engine::TypeBuilder<DynamicTimelineBinder>& t);

 protected:
  engine::Routine awakeEx() override;
  void onDestroyEx() override;
  void onServiceChanged() override;
  void onFrame() override;

 private:
  void onProxySubjectChanged(const std::string& name);
  bool bound(const engine::TimelineOutput& output) const;

  std::shared_ptr<const engine::Timeline> _targetTimeline;
  bool initiallySet_ = false;
  bool subscribed_ = false;
  mutable bool cycleLogged_ = false;

  static inline std::vector<engine::Ref<DynamicTimelineBinder>> proxySubjects_;
  static inline engine::Event<const std::string&> proxySubjectChanged_;
};

}  // namespace Vt::Essentials
