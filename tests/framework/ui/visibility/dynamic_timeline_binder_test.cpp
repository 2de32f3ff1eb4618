// The timeline track binder: bind modes, re-binding, proxy subjects (also in a cycle), a
// changing destination and component-typed tracks.
#include "framework/ui/visibility/dynamic_timeline_binder.h"

#include <gtest/gtest.h>

#include "engine/anim/anim_state_machine.h"
#include "engine/anim/timeline_player.h"
#include "tests/framework/lifecycle/framework_test_support.h"

namespace vistest {
namespace {

using Vt::Essentials::DynamicTimelineBinder;
using Mode = DynamicTimelineBinder::BindMode;
using Loc = DynamicTimelineBinder::BindTargetLocation;

// The player sits on the deck and binders are created below it by default, which is how they find
// it. The other object serves as an existing binding that a binder has to respect or overwrite.
class BinderTest : public fwtest::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    deck = &engine::SceneObject::create("deck");
    player = &deck->addComponent<engine::TimelinePlayer>();
    // The tests look only at bindings, so playback must not start by itself.
    player->playOnCreate = false;
    other = &engine::SceneObject::create("other");
  }
  // A timeline with `count` tracks named "T" (and one named "U").
  std::shared_ptr<engine::Timeline> timeline(int count, const engine::TypeInfo* type = nullptr) {
    auto tl = std::make_shared<engine::Timeline>();
    // A differently named track comes first, so a binder that simply took the first track would be
    // caught.
    tl->addTrack("U", engine::TrackKind::Activation);
    for (int i = 0; i < count; ++i) tl->addTrack("T", engine::TrackKind::Activation, type);
    return tl;
  }
  const engine::TimelineTrack* track(const engine::Timeline& tl, int index) {
    int seen = 0;
    // The index counts only tracks named "T", because the counter moves on only when the name
    // matches. Index 0 is thus the second track of the timeline; an index past the last match
    // gives null.
    for (auto& t : tl.tracks())
      if (t->name == "T" && seen++ == index) return t.get();
    return nullptr;
  }
  // A binder on a new object under the deck, configured by `setup` before it starts.
  template <class F>
  DynamicTimelineBinder& binder(const std::string& name, F setup, engine::Transform* parent = nullptr) {
    // Passing a parent outside the deck yields a binder without a player above it, as the proxy
    // and no-player tests need.
    engine::SceneObject& o = engine::SceneObject::create(name, parent ? parent : &deck->transform());
    o.setActive(false);
    auto& b = o.addComponent<DynamicTimelineBinder>();
    b.trackName = "T";
    setup(b);
    o.setActive(true);
    // Runs the queued start-up, so the binding attempt has already happened when the binder is
    // returned.
    drain();
    return b;
  }
  engine::Object* boundTo(const engine::Timeline& tl, int index) { return player->binding(track(tl, index)); }

  engine::SceneObject* deck = nullptr;
  engine::TimelinePlayer* player = nullptr;
  engine::SceneObject* other = nullptr;
};

TEST_F(BinderTest, PreferEmptySkipsABoundTrackFirstOverwritesItWithAWarning) {
  auto tl = timeline(2);
  player->setTimeline(tl);
  player->setBinding(track(*tl, 0), other);
  auto& prefer = binder("prefer", [](auto& b) { b.bindMode = Mode::PreferEmpty; });
  EXPECT_EQ(boundTo(*tl, 0), other);
  EXPECT_EQ(boundTo(*tl, 1), &prefer.sceneObject());
  EXPECT_FALSE(log().contains("already bound"));

  // Track 1 is emptied on purpose: First must still take track 0, overwriting the previous binding
  // with a warning, although a free track exists.
  player->setBinding(track(*tl, 1), nullptr);
  auto& first = binder("first", [](auto& b) { b.bindMode = Mode::First; });
  EXPECT_EQ(boundTo(*tl, 0), &first.sceneObject());
  EXPECT_TRUE(log().contains("Track with Name T is already bound! Binding gets overwritten!"));
}

// Both binders find no free track and leave the bindings alone, but only the one given its
// timeline directly reports it. The count of 1 at the end confirms that the deck binder stayed
// silent.
TEST_F(BinderTest, EmptyModeWithEveryTrackBoundBindsNothingAndReportsForTheReelSource) {
  auto tl = timeline(2);
  player->setTimeline(tl);
  player->setBinding(track(*tl, 0), other);
  player->setBinding(track(*tl, 1), other);
  binder("deckSource", [](auto& b) { b.bindMode = Mode::Empty; });
  EXPECT_FALSE(log().contains("not found"));
  binder("reelSource", [&](auto& b) {
    b.bindMode = Mode::Empty;
    b.destinationTimeline = DynamicTimelineBinder::DestinationTimelineSource::Reel;
    b.targetReel = tl;
  });
  EXPECT_EQ(boundTo(*tl, 0), other);
  EXPECT_EQ(boundTo(*tl, 1), other);
  EXPECT_EQ(log().count("Empty Track with Name \"T\" not found!"), 1);
}

// Start-up replaces the other object and warns once. The second update meets the binder's own
// object on the track, so it neither rebinds nor warns, and the count stays at 1.
TEST_F(BinderTest, SecondUpdateFindsTheTrackAlreadyBoundAndDoesNothing) {
  auto tl = timeline(1);
  player->setTimeline(tl);
  player->setBinding(track(*tl, 0), other);
  auto& b = binder("b", [](auto&) {});
  ASSERT_EQ(boundTo(*tl, 0), &b.sceneObject());
  const int warnings = log().count("already bound");
  EXPECT_EQ(warnings, 1);
  b.updateBinding();
  EXPECT_EQ(log().count("already bound"), warnings);
  engine::Object* ref = nullptr;
  EXPECT_TRUE(b.getCurrentlyBoundTrack(*tl, ref).has_value());
  EXPECT_EQ(ref, &b.sceneObject());
}

// The follower starts first and finds no subject, so the track stays empty. Starting the subject
// must then update the waiting follower without a call from the test.
TEST_F(BinderTest, FollowerBindsToItsProxySubjectOnceTheSubjectStarts) {
  auto tl = timeline(1);
  player->setTimeline(tl);
  auto& follower = binder("follower", [](auto& b) { b.bindTargetLocation = Loc::ProxySubject; });
  EXPECT_EQ(boundTo(*tl, 0), nullptr);
  engine::SceneObject& elsewhere = engine::SceneObject::create("elsewhere");
  // The subject lives outside the deck and in Proxy mode, so the binding on the track can only
  // come from the follower.
  auto& subject = binder("subject", [](auto& b) { b.bindMode = Mode::Proxy; }, &elsewhere.transform());
  EXPECT_EQ(boundTo(*tl, 0), &subject.sceneObject());
  EXPECT_EQ(follower.bindTargetObject(), &subject.sceneObject());
  EXPECT_EQ(DynamicTimelineBinder::proxySubjectCount(), 1u);
  engine::destroy(subject.sceneObject());
  // The subject count is static and shared by all binders, so a destroyed subject has to leave it.
  step();
  EXPECT_EQ(DynamicTimelineBinder::proxySubjectCount(), 0u);
}

// Each proxy looks for a subject in turn, so the walk goes from one to the other and back. It must
// end with null instead of looping, and log the cycle once although the target is resolved more
// than once.
TEST_F(BinderTest, ProxySubjectsFollowingEachOtherEndTheWalkWithOneLogLine) {
  auto tl = timeline(1);
  player->setTimeline(tl);
  engine::SceneObject& elsewhere = engine::SceneObject::create("elsewhere");
  auto cyclic = [](auto& b) {
    b.bindMode = Mode::Proxy;
    b.bindTargetLocation = Loc::ProxySubject;
  };
  binder("p1", cyclic, &elsewhere.transform());
  binder("p2", cyclic, &elsewhere.transform());
  auto& follower = binder("follower", [](auto& b) { b.bindTargetLocation = Loc::ProxySubject; });
  EXPECT_EQ(follower.bindTargetObject(), nullptr);
  follower.updateBinding();
  EXPECT_EQ(boundTo(*tl, 0), nullptr);
  EXPECT_EQ(log().count("cycle"), 1);
}

TEST_F(BinderTest, DestinationChangesBindsTheNewTimelineInTheNextFrame) {
  auto first = timeline(1);
  auto second = timeline(1);
  player->setTimeline(first);
  auto& b = binder("b", [](auto& x) { x.bindFrequency = DynamicTimelineBinder::BindFrequency::DestinationChanges; });
  EXPECT_EQ(boundTo(*first, 0), &b.sceneObject());
  player->setTimeline(second);
  // Setting a timeline does not notify the binder; the change is noticed in the next frame, hence
  // the empty track before step().
  EXPECT_EQ(boundTo(*second, 0), nullptr);
  step();
  EXPECT_EQ(boundTo(*second, 0), &b.sceneObject());
  EXPECT_EQ(b.targetTimeline(), second);
}

// The missing timeline itself counts as the initial destination, so one set later is ignored and
// its track stays unbound.
TEST_F(BinderTest, InitialDestinationWithoutTimelineLogsOnEveryAttempt) {
  auto& b = binder("b", [](auto&) {});
  EXPECT_EQ(log().count("ReelDeck has no \"Reel\" set. Will never bind to track"), 1);
  b.updateBinding();
  EXPECT_EQ(log().count("ReelDeck has no \"Reel\" set. Will never bind to track"), 2);
  auto tl = timeline(1);
  player->setTimeline(tl);
  b.updateBinding();  // the initial destination was taken once
  EXPECT_EQ(boundTo(*tl, 0), nullptr);
}

// With no player above it the binder does not take its initial destination at all, so
// initiallySet() stays false.
TEST_F(BinderTest, WithoutPlayerNothingIsAttempted) {
  engine::SceneObject& lone = engine::SceneObject::create("lone");
  auto& b = binder("b", [](auto&) {}, &lone.transform());
  EXPECT_FALSE(b.reelDeck);
  EXPECT_FALSE(b.initiallySet());
}

TEST_F(BinderTest, ComponentTypedTrackBindsTheComponentOrNone) {
  auto tl = timeline(1, &engine::typeOf<engine::AnimStateMachine>());
  player->setTimeline(tl);
  player->setBinding(track(*tl, 0), other);
  // This binder's object has no state machine, so it binds null and thereby removes the earlier
  // binding instead of keeping it.
  binder("lacking", [](auto&) {});
  EXPECT_EQ(boundTo(*tl, 0), nullptr);

  engine::SceneObject& host = engine::SceneObject::create("host", &deck->transform());
  host.setActive(false);
  // Added before activation, so the component exists when the binder starts. The track then holds
  // the component, not its scene object.
  auto& machine = host.addComponent<engine::AnimStateMachine>();
  auto& b = host.addComponent<DynamicTimelineBinder>();
  b.trackName = "T";
  host.setActive(true);
  drain();
  EXPECT_EQ(boundTo(*tl, 0), &machine);
}

// The message is derived from the current mode on each call, so one binder can serve all cases.
// Proxy gives an empty text.
TEST_F(BinderTest, NoTrackMessagesByMode) {
  auto& b = binder("b", [](auto&) {});
  struct Case {
    Mode mode;
    const char* text;
  };
  for (const Case c : {Case{Mode::First, "Track with Name \"T\" not found!"},
                       Case{Mode::PreferEmpty, "Track with Name \"T\" not found!"},
                       Case{Mode::Empty, "Empty Track with Name \"T\" not found!"}, Case{Mode::Proxy, ""}}) {
    b.bindMode = c.mode;
    EXPECT_EQ(b.getNoTrackErrorMessage(), c.text);
  }
}

}  // namespace
}  // namespace vistest
