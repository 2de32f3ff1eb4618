/*
 * Points timeline tracks, chosen by name, at scene objects or their components. updateBinding
 * drives the work: it picks the timeline, stops if a track of that name already holds the target,
 * chooses a track by bindMode and writes the binding into reelDeck. Binders in Proxy mode bind
 * nothing; they enter a static list and announce their name through a static event, which makes
 * following binders of that name try again. Start-up has to come first, since it finds the player
 * and registers with the list or event.
 */
#include "framework/ui/visibility/dynamic_timeline_binder.h"

#include <algorithm>

#include "engine/anim/timeline_player.h"
#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/core/scene_object.h"

namespace Vt::Essentials {

namespace {
engine::StaticResetEntry gReset{"Vt.Essentials.DynamicTimelineBinder", [] { DynamicTimelineBinder::resetStatics(); }};

// The search resumes behind the inserted value, so a value that itself contains the token, such as
// a track named "{0}", is not replaced again without end. The token must not be empty.
std::string replaceAll(std::string text, const std::string& token, const std::string& value) {
  for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
    text.replace(at, token.size(), value);
  return text;
}
}  // namespace

// Copies the settings only. The chosen timeline and the subscribed and initially-set flags start
// fresh; a copied subscribed_ would make the new binder skip its own subscription in awakeEx.
DynamicTimelineBinder::DynamicTimelineBinder(const DynamicTimelineBinder& o)
    : InitializationBehaviour<>(o),
      bindTargetLocation(o.bindTargetLocation),
      bindTargetOverride(o.bindTargetOverride),
      bindMode(o.bindMode),
      reelDeck(o.reelDeck),
      destinationTimeline(o.destinationTimeline),
      bindFrequency(o.bindFrequency),
      targetReel(o.targetReel),
      trackName(o.trackName) {}

void DynamicTimelineBinder::reflect(engine::TypeBuilder<DynamicTimelineBinder>& t) {
  t.field("bindTargetLocation", &DynamicTimelineBinder::bindTargetLocation);
  t.field("bindTargetOverride", &DynamicTimelineBinder::bindTargetOverride);
  t.field("bindMode", &DynamicTimelineBinder::bindMode);
  t.field("reelDeck", &DynamicTimelineBinder::reelDeck);
  t.field("destinationTimeline", &DynamicTimelineBinder::destinationTimeline);
  t.field("bindFrequency", &DynamicTimelineBinder::bindFrequency);
  t.field("targetReel", &DynamicTimelineBinder::targetReel);
  t.field("trackName", &DynamicTimelineBinder::trackName);
}

void DynamicTimelineBinder::resetStatics() {
  proxySubjects_.clear();
  proxySubjectChanged_.clear();
}

DynamicTimelineBinder* DynamicTimelineBinder::findProxySubject(const std::string& name) const {
  for (const auto& s : proxySubjects_) {
    DynamicTimelineBinder* b = s.get();
    if (b && b != this && b->trackName == name) return b;
  }
  return nullptr;
}

engine::SceneObject* DynamicTimelineBinder::bindTargetObject() const {
  const DynamicTimelineBinder* current = this;
  std::vector<const DynamicTimelineBinder*> visited{this};
  while (current->bindTargetLocation == BindTargetLocation::ProxySubject) {
    // The search runs on the current binder, which excludes only itself, but with the starting
    // binder's track name. Two proxies A and B that both follow would give A, B, A; the visited
    // list stops the walk at the second A.
    const DynamicTimelineBinder* next = current->findProxySubject(trackName);
    if (!next) return nullptr;
    // Proxy subjects that follow each other would be walked without end.
    if (std::find(visited.begin(), visited.end(), next) != visited.end()) {
      if (!cycleLogged_)
        engine::Log::error("[DynamicTimelineBinder] The proxy subjects of track \"" + trackName +
                               "\" follow each other in a cycle; there is no bind target.",
                           this);
      cycleLogged_ = true;
      return nullptr;
    }
    visited.push_back(next);
    current = next;
  }
  // An Override without an object falls through to the object of the binder where the chain ended,
  // which need not be this one.
  if (current->bindTargetLocation == BindTargetLocation::Override && current->bindTargetOverride)
    return current->bindTargetOverride.get();
  return &current->sceneObject();
}

engine::Object* DynamicTimelineBinder::getBindTargetReference(const engine::TimelineOutput& track) const {
  engine::SceneObject* target = bindTargetObject();
  if (!target || !track.targetType) return nullptr;
  // A track typed as a scene object takes the target itself; a component track takes the first
  // matching component that is not being destroyed.
  if (track.targetType == &engine::typeOf<engine::SceneObject>()) return target;
  if (!track.targetType->isComponent) return nullptr;
  for (const auto& c : target->components())
    if (c && !c->isDestroying() && c->type().isSubclassOf(*track.targetType)) return c.get();
  return nullptr;
}

engine::Object* DynamicTimelineBinder::getBoundObjectReference(const engine::TimelineOutput& track) const {
  if (!reelDeck || !track.sourceTrack) return nullptr;
  return reelDeck->binding(track.sourceTrack);
}

bool DynamicTimelineBinder::bound(const engine::TimelineOutput& output) const {
  return getBoundObjectReference(output) != nullptr;
}

// Looks at every track of the name, not just the first. With two such tracks and PreferEmpty, a
// repeated update would otherwise also fill the second one with a target the first already holds.
std::optional<engine::TimelineOutput> DynamicTimelineBinder::getCurrentlyBoundTrack(
    const engine::Timeline& timeline, engine::Object*& bindTargetReference) const {
  for (const engine::TimelineOutput& output : timeline.outputs()) {
    if (!output.sourceTrack || output.name != trackName) continue;
    bindTargetReference = getBindTargetReference(output);
    if (bindTargetReference && getBoundObjectReference(output) == bindTargetReference) return output;
  }
  bindTargetReference = nullptr;
  return std::nullopt;
}

// With a bound track followed by an empty one of the same name, First returns the bound one,
// PreferEmpty and Empty the empty one. If both are bound, PreferEmpty falls back to the first and
// Empty finds none.
std::optional<engine::TimelineOutput> DynamicTimelineBinder::getBindingTarget(const engine::Timeline& timeline) const {
  std::optional<engine::TimelineOutput> first;
  for (const engine::TimelineOutput& output : timeline.outputs()) {
    if (!output.sourceTrack || output.name != trackName) continue;
    switch (bindMode) {
      case BindMode::First:
        return output;
      case BindMode::PreferEmpty:
        if (!bound(output)) return output;
        if (!first) first = output;
        break;
      case BindMode::Empty:
        if (!bound(output)) return output;
        break;
      case BindMode::Proxy:
        return std::nullopt;
    }
  }
  return bindMode == BindMode::PreferEmpty ? first : std::nullopt;
}

std::string DynamicTimelineBinder::getNoTrackErrorMessage() const {
  switch (bindMode) {
    case BindMode::First:
    case BindMode::PreferEmpty:
      return replaceAll("Track with Name \"{0}\" not found!", "{0}", trackName);
    case BindMode::Empty:
      return replaceAll("Empty Track with Name \"{0}\" not found!", "{0}", trackName);
    default:
      return {};
  }
}

void DynamicTimelineBinder::setTargetTimeline() {
  if (destinationTimeline == DestinationTimelineSource::Reel) {
    _targetTimeline = targetReel;
  } else if (bindFrequency == BindFrequency::DestinationChanges) {
    _targetTimeline = reelDeck ? reelDeck->timeline() : nullptr;
  } else if (bindFrequency == BindFrequency::InitialDestination) {
    // Read on the first call only, so later timeline swaps on the player are ignored; if there was
    // none then, it stays null and each further call logs the error.
    if (!initiallySet_) _targetTimeline = reelDeck ? reelDeck->timeline() : nullptr;
    if (!_targetTimeline) engine::Log::error(reelDeck ? kNoReel : kNoReelDeck, this);
  }
  initiallySet_ = true;
}

void DynamicTimelineBinder::updateBinding() {
  if (bindMode == BindMode::Proxy || trackName.empty() || !reelDeck) return;
  setTargetTimeline();
  if (!_targetTimeline) return;
  // The proxy may not have started yet. Going on would write a null binding; its announcement
  // calls this method again.
  if (bindTargetLocation == BindTargetLocation::ProxySubject && !bindTargetObject()) return;
  engine::Object* current = nullptr;
  if (getCurrentlyBoundTrack(*_targetTimeline, current)) return;
  std::optional<engine::TimelineOutput> track = getBindingTarget(*_targetTimeline);
  if (track) {
    engine::Object* reference = getBindTargetReference(*track);
    engine::Object* existing = reelDeck->binding(track->sourceTrack);
    if (existing && existing != reference) engine::Log::warning(replaceAll(kAlreadyBound, "{0}", trackName), this);
    reelDeck->setBinding(track->sourceTrack, reference);
  } else if (destinationTimeline == DestinationTimelineSource::Reel) {
    engine::Log::error(getNoTrackErrorMessage(), this);
  }
}

void DynamicTimelineBinder::onProxySubjectChanged(const std::string& name) {
  if (name == trackName) updateBinding();
}

engine::Routine DynamicTimelineBinder::awakeEx() {
  co_yield InitializationBehaviour<>::awakeEx();
  if (bindTargetLocation == BindTargetLocation::ProxySubject && !subscribed_) {
    proxySubjectChanged_.add(this, &DynamicTimelineBinder::onProxySubjectChanged);
    subscribed_ = true;
  }
  if (bindMode == BindMode::Proxy) {
    // The list entry must exist before the event fires, because listeners look the proxy up during
    // the call. Followers that subscribed earlier are reached by the event, and those that bind
    // later find the entry. The name is copied so that the argument stays valid even if a listener
    // changes or destroys this binder.
    proxySubjects_.emplace_back(this);
    const std::string name = trackName;
    proxySubjectChanged_.invoke(name);
  } else {
    reelDeck = getComponentInParent<engine::TimelinePlayer>(true);
  }
}

void DynamicTimelineBinder::onDestroyEx() {
  InitializationBehaviour<>::onDestroyEx();
  // Also sweeps out entries whose binder is already gone.
  std::erase_if(proxySubjects_, [this](const engine::Ref<DynamicTimelineBinder>& r) {
    return !r || r.get() == this;
  });
  if (subscribed_) proxySubjectChanged_.remove(this, &DynamicTimelineBinder::onProxySubjectChanged);
  subscribed_ = false;
}

void DynamicTimelineBinder::onServiceChanged() {
  InitializationBehaviour<>::onServiceChanged();
  if (bindFrequency != BindFrequency::EditorOnly) updateBinding();
}

void DynamicTimelineBinder::onFrame() {
  if (state() != YieldState::Done || !enabled()) return;
  if (bindFrequency != BindFrequency::DestinationChanges || bindMode == BindMode::Proxy || !reelDeck) return;
  // Compares timeline pointers, so a swapped timeline triggers a new binding, while edits inside
  // the same timeline go unnoticed. updateBinding stores the pointer compared here, which keeps
  // the next frames idle.
  if (destinationTimeline == DestinationTimelineSource::Reel) {
    if (_targetTimeline != targetReel) updateBinding();
  } else if (_targetTimeline != reelDeck->timeline()) {
    updateBinding();
  }
}

}  // namespace Vt::Essentials
