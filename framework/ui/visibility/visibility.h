// The base of every component that shows or hides a part of the UI: it switches the direct
// children of its object (never the object itself, so it keeps running), applies `invert`,
// ignores repeated requests and optionally waits for sync services and plays emerge or
// vanish animators. `Visibility<>` is the plain form; `Visibility<T>`, `<T, T2>` and
// `<T, T2, T3>` obtain one to three sources at start-up and refresh on their changes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "framework/lifecycle/sync_initialization_behaviour.h"
#include "framework/lookup/typed_initialization_behaviour.h"

namespace Vt::Essentials {

class AVisibilityAnimator;

template <class... Ts>
class Visibility;

template <>
class Visibility<> : public InitializationBehaviour<> {
  ENGINE_TYPE(Visibility<>, "Vt.Essentials.Visibility", InitializationBehaviour<>)

 public:
  // A sync service to wait for; with resetAndStart the visibility restarts it first.
  struct SyncIniResetSruct {
    engine::Ref<SyncInitializationBehaviour> behaviour;
    bool resetAndStart = false;
  };

  std::vector<SyncIniResetSruct> servicesToWaitForBeforeEmerging;
  engine::Ref<AVisibilityAnimator> emergeAnimation;
  std::vector<SyncIniResetSruct> servicesToWaitForBeforeVanishing;
  engine::Ref<AVisibilityAnimator> vanishAnimation;
  bool skipFirstFrameEmergeAnimation = false;
  bool skipFirstFrameVanishAnimation = false;
  bool invert = false;
  bool childrenActiveByDefault = false;

  Visibility() = default;
  // A copy keeps the configuration; run-time state starts fresh.
  Visibility(const Visibility& o);

  // The subclass's request; the value must be present (InvalidOperationError otherwise).
  void setVisible(std::optional<bool> isVisible, bool forceSet = false);
  // The applied visibility after inversion; none while undetermined.
  std::optional<bool> isVisible() const { return isVisible_; }
  std::int64_t skipAnimationsFrame() const { return skipAnimationsFrame_; }
  const CoroutineEx::Ptr& visibilityCoroutine() const { return visibilityCoroutine_; }
  bool isVisibilityRoutineRunning() const;

  // Waits `delay` seconds of real time.
  engine::Routine delayer(float delay) { return waitForRealSeconds(delay); }
  // Ends once the real time since start-up reaches its start value plus `time`, checking once
  // per frame; with `time` not above 0 it ends without waiting a frame.
  static engine::Routine waitForRealSeconds(float time);

  static void reflect(engine::TypeBuilder<Visibility<>>& t);

 protected:
  void onCreate() override;
  void onEnableEx() override;
  void onDisableEx() override;

  void setChildrenActive(bool isActive, bool force = false);
  void stopVisibilityCoroutine();
  engine::Routine setVisibleCo(bool visible);
  engine::Routine yieldForSyncServicesToFinish(std::vector<SyncIniResetSruct> toWait);

 private:
  engine::Routine showCo();
  engine::Routine hideCo();
  // Starts the animator's start-up when needed and waits for it to finish.
  engine::Routine awaitAnimator(engine::Ref<AVisibilityAnimator> animator);
  static void stopIfStarted(const engine::Ref<AVisibilityAnimator>& animator);

  CoroutineEx::Ptr visibilityCoroutine_;
  std::optional<bool> isVisible_;
  std::int64_t skipAnimationsFrame_ = -1;
};

// Reflects the source-name fields of a concrete visibility with typed sources.
template <class C>
void reflectSourceNames(engine::TypeBuilder<C>& t) {
  t.field("SourceName", static_cast<std::string C::*>(&C::SourceName));
  if constexpr (requires { &C::Source2Name; }) t.field("Source2Name", static_cast<std::string C::*>(&C::Source2Name));
  if constexpr (requires { &C::Source3Name; }) t.field("Source3Name", static_cast<std::string C::*>(&C::Source3Name));
}

template <class T>
class Visibility<T> : public Visibility<> {
 public:
  std::string SourceName;
  ServiceField<T> Source{};

 protected:
  engine::Routine awakeEx() override {
    return yieldAll(WaitAll{Visibility<>::awakeEx(), getService(Source, SourceName, false, true, true)});
  }
};

template <class T, class T2>
class Visibility<T, T2> : public Visibility<> {
 public:
  std::string SourceName;
  ServiceField<T> Source{};
  std::string Source2Name;
  ServiceField<T2> Source2{};

 protected:
  engine::Routine awakeEx() override {
    return yieldAll(WaitAll{Visibility<>::awakeEx(), getService(Source, SourceName, false, true, true),
                            getService(Source2, Source2Name, false, true, true)});
  }
};

template <class T, class T2, class T3>
class Visibility<T, T2, T3> : public Visibility<> {
 public:
  std::string SourceName;
  ServiceField<T> Source{};
  std::string Source2Name;
  ServiceField<T2> Source2{};
  std::string Source3Name;
  ServiceField<T3> Source3{};

 protected:
  engine::Routine awakeEx() override {
    return yieldAll(WaitAll{Visibility<>::awakeEx(), getService(Source, SourceName, false, true, true),
                            getService(Source2, Source2Name, false, true, true),
                            getService(Source3, Source3Name, false, true, true)});
  }
};

}  // namespace Vt::Essentials
