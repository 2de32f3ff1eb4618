// Small ready visibilities: by a list's entry count, by a singleton system's state, by the
// platform, by the build kind, and one that shows once it is started and enabled.
#pragma once
#include <vector>

#include "engine/loop/application.h"
#include "framework/singletons/system_state.h"
#include "framework/ui/visibility/list_creator.h"
#include "framework/ui/visibility/visibility.h"

namespace Vt::Essentials {

// Visible while the list holds more than `threshold` entries.
class ListCountGreaterThresholdVisibility : public Visibility<IListCreator> {
  ENGINE_TYPE(ListCountGreaterThresholdVisibility, "Vt.Essentials.ListCountGreaterThresholdVisibility", Visibility<IListCreator>)

 public:
  int threshold = 0;

  ListCountGreaterThresholdVisibility() = default;
  ListCountGreaterThresholdVisibility(const ListCountGreaterThresholdVisibility& o)
      : Visibility<IListCreator>(o), threshold(o.threshold) {}
  static void reflect(engine::TypeBuilder<ListCountGreaterThresholdVisibility>& t);

 protected:
  void onServiceChanged() override;
};

class SingletonSystemStateVisibility : public Visibility<ISingletonSystem> {
  ENGINE_TYPE(SingletonSystemStateVisibility, "Vt.Essentials.SingletonSystemStateVisibility", Visibility<ISingletonSystem>)

 public:
  std::vector<SystemState> visibleOn;

  SingletonSystemStateVisibility() = default;
  SingletonSystemStateVisibility(const SingletonSystemStateVisibility& o)
      : Visibility<ISingletonSystem>(o), visibleOn(o.visibleOn) {}
  static void reflect(engine::TypeBuilder<SingletonSystemStateVisibility>& t);

 protected:
  void onServiceChanged() override;
};

// Refreshed only when enabled (it has no source).
class TargetPlatformVisibility : public Visibility<> {
  ENGINE_TYPE(TargetPlatformVisibility, "Vt.Essentials.TargetPlatformVisibility", Visibility<>)

 public:
  std::vector<engine::Platform> visibleOn;

  TargetPlatformVisibility() = default;
  TargetPlatformVisibility(const TargetPlatformVisibility& o) : Visibility<>(o), visibleOn(o.visibleOn) {}
  static void reflect(engine::TypeBuilder<TargetPlatformVisibility>& t);

 protected:
  void onServiceChanged() override;
};

class IsDebugBuildVisibility : public Visibility<> {
  ENGINE_TYPE(IsDebugBuildVisibility, "Vt.Essentials.IsDebugBuildVisibility", Visibility<>)

 protected:
  void onServiceChanged() override;
};

class OnEnableVisibility : public Visibility<> {
  ENGINE_TYPE(OnEnableVisibility, "Vt.Essentials.OnEnableVisibility", Visibility<>)

 protected:
  void onServiceChanged() override;
};

}  // namespace Vt::Essentials
