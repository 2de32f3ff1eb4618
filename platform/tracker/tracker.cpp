/*
 * Prepares log lines for tracker back ends, counts tracking calls and sorts numbers into buckets.
 * The static Track calls wrap their arguments in a closure for dispatch, and log calls first pass
 * a level filter. The lock count and the packed count are static, so they belong to the class and
 * not to one Tracker. The bucketing functions return one edge of a bucket, and their Range forms
 * call them twice, for the lower and the upper edge, to build a label.
 */
#include "platform/tracker/tracker.h"

#include <cmath>

namespace Vt::Tracker {

namespace {
constexpr std::size_t kMaxLogLength = 2048;
}

std::optional<std::string> ATrackerImplementation::prepareLog(const std::string& logString,
                                                               const std::string& stackTrace,
                                                               const std::string& deviceInfo) const {
  // The prefix is tested against the raw line, before stack or device are added. An empty entry in
  // ignoreLogs matches every line and so drops them all.
  for (const std::string& prefix : ignoreLogs)
    if (logString.compare(0, prefix.size(), prefix) == 0) return std::nullopt;
  std::string message = logString;
  if (!stackTrace.empty()) message += "\n--- Stack ---\n" + stackTrace;
  const std::string suffix = addDeviceInfosToErrorLog ? "\nDevice: " + deviceInfo : std::string();
  // The suffix is reserved first and only the message is cut, so the end of the stack is lost
  // before the device. With "\nDevice: unknown", 16 characters, 2032 remain for the message. The
  // comparison keeps the unsigned subtraction from wrapping.
  const std::size_t room = suffix.size() >= kMaxLogLength ? 0 : kMaxLogLength - suffix.size();
  if (message.size() > room) message.resize(room);
  return message + suffix;
}

void ATrackerImplementation::trackLog(const std::string& logString, const std::string& stackTrace,
                                      engine::LogType type) {
  // The device is not described here: no device data is gathered.
  if (auto line = prepareLog(logString, stackTrace, "unknown")) trackLog(*line, type);
}

Tracker::LogLevel Tracker::logLevelOf(engine::LogType type) {
  switch (type) {
    case engine::LogType::Warning: return LogLevel::Warnings;
    case engine::LogType::Error:
    case engine::LogType::Exception: return LogLevel::Errors;
    default: return LogLevel::DebugInfos;
  }
}

void Tracker::initialize(bool) { setSystemState(Essentials::SystemState::Disabled); }

void Tracker::dispatch(std::function<void(ATrackerImplementation&)> call) {
  (void)call;
  // A running total that nothing resets, so a test has to compare the values before and after a
  // call.
  ++packed_;
}

void Tracker::TrackLog(const std::string& logString, const std::string& stackTrace, engine::LogType type) {
  const LogLevel level = doesSingletonInstanceExist(false) ? instance()->logLevel : LogLevel::Errors;
  // A higher number means more detail. At Warnings (2) an error (1) passes and debug output (3)
  // returns here, uncounted; None (0) stops every type.
  if (static_cast<std::int32_t>(level) < static_cast<std::int32_t>(logLevelOf(type))) return;
  // Captures by value, so the closure owns its strings and does not depend on the caller's
  // references.
  dispatch([=](ATrackerImplementation& t) { t.trackLog(logString, stackTrace, type); });
}
void Tracker::TrackEvent(const std::string& eventName) {
  dispatch([=](ATrackerImplementation& t) { t.trackEvent(eventName); });
}
void Tracker::TrackEvent(const std::string& eventName, float eventValue) {
  dispatch([=](ATrackerImplementation& t) { t.trackEvent(eventName, eventValue); });
}
void Tracker::TrackEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters) {
  dispatch([=](ATrackerImplementation& t) { t.trackEvent(eventName, parameters); });
}
void Tracker::TrackResourceReceived(const std::string& resourceType, float amount, const std::string& sourceItemID) {
  dispatch([=](ATrackerImplementation& t) { t.trackResourceReceived(resourceType, amount, sourceItemID); });
}
void Tracker::TrackResourceSpent(const std::string& resourceType, float amount, const std::string& purchasedItemID) {
  dispatch([=](ATrackerImplementation& t) { t.trackResourceSpent(resourceType, amount, purchasedItemID); });
}
void Tracker::TrackProgress(ProgressionStatus status, const std::string& context1, const std::string& context2) {
  dispatch([=](ATrackerImplementation& t) { t.trackProgress(status, context1, context2); });
}
void Tracker::TrackScore(std::int32_t score, const std::string& context1, const std::string& context2) {
  dispatch([=](ATrackerImplementation& t) { t.trackScore(score, context1, context2); });
}

void Tracker::UnlockOnDispose::dispose() {
  // Lets an explicit dispose be followed by the destructor without lowering the count twice. A
  // moved-from guard is already marked disposed, so only its successor unlocks.
  if (isDisposed_) return;
  isDisposed_ = true;
  Tracker::Unlock();
}

Tracker::UnlockOnDispose Tracker::Lock() {
  // The count is raised here and not in the guard's constructor, so guards should come only from
  // Lock; a default-constructed one would lower a count it never raised.
  ++trackLock_;
  return UnlockOnDispose();
}

void Tracker::Unlock() {
  // The count is unsigned, and a surplus Unlock at 0 would otherwise wrap it to its maximum.
  if (trackLock_ > 0) --trackLock_;
}

// Splits 1 to vMax into n buckets of equal width on a log scale; n must be positive. For v 50,
// vMax 1000 and n 3, x is about 1.7, so the lower edge is 10 and the upper 100. After the two
// early returns v is at least 1 and vMax at least 2, which keeps both logarithms valid and l above
// zero.
std::int32_t Tracker::DiscreteLogarithmicDistribution(std::int32_t v, std::int32_t vMax, std::int32_t n, bool upper) {
  if (v >= vMax) return vMax;
  if (v <= 0) return 0;
  // The factor puts computed edges just below the whole number, so the final ceil gives 10 and not
  // 11 when rounding errors creep in.
  const float l = std::log(static_cast<float>(vMax) * 0.999999f);
  const float x = std::log(static_cast<float>(v)) / l * static_cast<float>(n);
  float k = std::floor(x);
  if (upper) k = std::ceil(x) + (x == std::floor(x) ? 1.0f : 0.0f);
  return static_cast<std::int32_t>(std::ceil(std::exp(l * k / static_cast<float>(n))));
}

std::int32_t Tracker::DiscreteLinearDistribution(std::int32_t v, std::int32_t vMin, std::int32_t vMax, std::int32_t n,
                                                 bool upper) {
  if (v > vMax) return vMax;
  if (v < vMin) return vMin;
  const float w = static_cast<float>(vMax - vMin) / static_cast<float>(n);
  const float x = static_cast<float>(v - vMin) / w;
  float k = std::floor(x);
  // When v lies exactly on an edge, floor and ceil agree, and the extra 1 moves on to the next
  // edge. For v 25 in 0 to 100 with n 4, x is 1, giving 25 below and 50 above.
  if (upper) k = std::ceil(x) + (x == std::floor(x) ? 1.0f : 0.0f);
  return vMin + static_cast<std::int32_t>(std::nearbyint(w * k));
}

namespace {
std::string rangeLabel(std::int32_t lo, std::int32_t hi) {
  // The upper edge is exclusive: 10 and 100 give "10-99", while 2 and 3 hold a single integer and
  // give "2". Equal edges also print one number.
  if (lo >= hi - 1) return std::to_string(lo);
  return std::to_string(lo) + "-" + std::to_string(hi - 1);
}
}  // namespace

std::string Tracker::DiscreteLogarithmicDistributionRange(std::int32_t v, std::int32_t vMax, std::int32_t n) {
  if (v >= vMax) return ">=" + std::to_string(vMax);
  // Negative values need their own label, because the bucket function would fold them into 0. Zero
  // gets 0 for both edges and is labelled "0".
  if (v < 0) return "<0";
  return rangeLabel(DiscreteLogarithmicDistribution(v, vMax, n), DiscreteLogarithmicDistribution(v, vMax, n, true));
}

std::string Tracker::DiscreteLinearDistributionRange(std::int32_t v, std::int32_t vMin, std::int32_t vMax,
                                                     std::int32_t n) {
  // Out-of-range values are answered first, so the bucket function sees only vMin up to vMax - 1.
  // In 0 to 100 with n 4, 30 gives "25-49" and 100 gives ">=100".
  if (v >= vMax) return ">=" + std::to_string(vMax);
  if (v < vMin) return "<" + std::to_string(vMin);
  return rangeLabel(DiscreteLinearDistribution(v, vMin, vMax, n), DiscreteLinearDistribution(v, vMin, vMax, n, true));
}

}  // namespace Vt::Tracker
