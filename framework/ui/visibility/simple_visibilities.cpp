/*
 * Turns an entry count, a system state, the platform or the build kind into a show or hide
 * request; the last handler simply requests to show. The handlers run the base handler first, then
 * pass a bool to setVisible, which applies `invert` and drops repeats. The count, state and
 * platform handlers return without a request while their input is unavailable, which leaves the
 * visibility as it was.
 */
#include "framework/ui/visibility/simple_visibilities.h"

#include <algorithm>

#include "engine/base/log.h"
#include "framework/ui/visibility/app_service_hooks.h"

namespace Vt::Essentials {

void ListCountGreaterThresholdVisibility::reflect(engine::TypeBuilder<ListCountGreaterThresholdVisibility>& t) {
  reflectSourceNames(t);
  t.field("threshold", &ListCountGreaterThresholdVisibility::threshold);
}

void SingletonSystemStateVisibility::reflect(engine::TypeBuilder<SingletonSystemStateVisibility>& t) {
  reflectSourceNames(t);
  t.field("visibleOn", &SingletonSystemStateVisibility::visibleOn);
}

void TargetPlatformVisibility::reflect(engine::TypeBuilder<TargetPlatformVisibility>& t) {
  t.field("visibleOn", &TargetPlatformVisibility::visibleOn);
}

void ListCountGreaterThresholdVisibility::onServiceChanged() {
  Visibility<IListCreator>::onServiceChanged();
  if (!Source) return;
  // The comparison is strict: with `threshold` 3, three entries request false and four request
  // true.
  setVisible(Source->instanceCount() > threshold);
}

void SingletonSystemStateVisibility::onServiceChanged() {
  Visibility<ISingletonSystem>::onServiceChanged();
  if (!Source) return;
  const SystemState s = Source->systemState();
  // An empty `visibleOn` matches no state and therefore requests false, which `invert` turns into
  // shown.
  setVisible(std::find(visibleOn.begin(), visibleOn.end(), s) != visibleOn.end());
}

void TargetPlatformVisibility::onServiceChanged() {
  Visibility<>::onServiceChanged();
  if (!VisibilityAppHooks::currentPlatform) return;
  std::optional<int> platform;
  try {
    platform = VisibilityAppHooks::currentPlatform();
  } catch (...) {
    // An unmapped run-time platform: the query has logged it; the visibility stays as it is.
    engine::Log::exception(std::current_exception(), this);
    return;
  }
  if (!platform) return;
  const auto p = static_cast<engine::Platform>(*platform);
  setVisible(std::find(visibleOn.begin(), visibleOn.end(), p) != visibleOn.end());
}

void IsDebugBuildVisibility::onServiceChanged() {
  Visibility<>::onServiceChanged();
  // A hook that is not set counts as a non-debug build, so unlike the platform case this still
  // makes a request.
  setVisible(VisibilityAppHooks::debugBuild && VisibilityAppHooks::debugBuild());
}

void OnEnableVisibility::onServiceChanged() {
  Visibility<>::onServiceChanged();
  setVisible(true);
}

}  // namespace Vt::Essentials
