// Test support for the visibility family: a visibility driven by hand, an animator whose
// animation ends when the test says so, a gated sync step, counters for the high-frame-rate
// hooks, and a fixture that builds a visibility object with children.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "framework/routines/yield.h"
#include "framework/ui/visibility/app_service_hooks.h"
#include "framework/ui/visibility/visibility.h"
#include "framework/ui/visibility/visibility_animator.h"
#include "tests/framework/lifecycle/framework_test_support.h"

namespace vistest {

using namespace Vt::Essentials;

// Requests what `wanted` holds on every refresh; `request` asks directly.
class HandVisibility : public Visibility<> {
  ENGINE_TYPE(HandVisibility, "Tests.HandVisibility", Visibility<>)

 public:
  std::optional<bool> wanted;
  void request(bool v, bool force = false) { setVisible(v, force); }

 protected:
  void onServiceChanged() override {
    Visibility<>::onServiceChanged();
    if (wanted) setVisible(*wanted);
  }
};

// Plays until `finish()`; counts skips and started steps.
class HandAnimator : public AVisibilityAnimator {
  ENGINE_TYPE(HandAnimator, "Tests.HandAnimator", AVisibilityAnimator)

 public:
  int skips = 0;
  int steps = 0;
  void finish() { animationFinished(); }
  void skip() override { ++skips; }

 protected:
  engine::Routine sync(SyncMode) override {
    ++steps;
    setPlaying(true);
    while (playing()) co_yield nullptr;
  }
};

// Its step waits for `gate` (a fresh one per step); counts started steps.
class GatedSync : public SyncInitializationBehaviour {
  ENGINE_TYPE(GatedSync, "Tests.GatedSync", SyncInitializationBehaviour)

 public:
  std::shared_ptr<Yield> gate;
  int steps = 0;
  void open() {
    if (gate) gate->setDone();
  }

 protected:
  engine::Routine sync(SyncMode) override {
    ++steps;
    gate = std::make_shared<Yield>();
    co_yield yieldOf(gate);
  }
};

struct FpsCounter {
  static inline int begins = 0;
  static inline int ends = 0;
  static void begin() { ++begins; }
  static void end() { ++ends; }
  static int open() { return begins - ends; }
};

class VisibilityTest : public fwtest::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    app().types().add<HandVisibility>();
    app().types().add<HandAnimator>();
    app().types().add<GatedSync>();
    FpsCounter::begins = FpsCounter::ends = 0;
    VisibilityAppHooks::beginRequestHighFPS = &FpsCounter::begin;
    VisibilityAppHooks::endRequestHighFPS = &FpsCounter::end;
  }
  void TearDown() override {
    VisibilityAppHooks::resetStatics();
    FrameworkTest::TearDown();
  }

  // An inactive object "vis" with `children` active children; the test configures the
  // component and then calls activate().
  template <class V = HandVisibility>
  V& makeVisibility(int children = 2, engine::Transform* parent = nullptr) {
    engine::SceneObject& o = engine::SceneObject::create("vis", parent);
    o.setActive(false);
    kids.clear();
    for (int i = 0; i < children; ++i) kids.push_back(&engine::SceneObject::create(std::string("c").append(std::to_string(i)), &o.transform()));
    return o.addComponent<V>();
  }
  template <class A>
  A& makeOn(const std::string& name) {
    engine::SceneObject& o = engine::SceneObject::create(name);
    return o.addComponent<A>();
  }
  static void activate(Visibility<>& v) {
    v.sceneObject().setActive(true);
    Vt::Essentials::Dependency::DependencySynchronizer::runQueue();
  }
  // "1" per active child, "0" per inactive one.
  std::string shown() const {
    std::string s;
    for (auto* k : kids) s += k->activeSelf() ? '1' : '0';
    return s;
  }

  std::vector<engine::SceneObject*> kids;
};

}  // namespace vistest
