// The analytics facade. It stays disabled: tracking calls are packed for the back ends and
// dropped, no back end is ever called and nothing leaves the machine. Its bucketing helpers
// and the log preparation of a back end are pure functions.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "framework/routines/response.h"
#include "framework/singletons/singleton_system.h"

namespace Vt::Tracker {

enum class ProgressionStatus : std::int32_t { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

class ATrackerImplementation {
 public:
  virtual ~ATrackerImplementation() = default;
  std::int32_t queuePtr = 0;
  bool active = true;
  // Off: device data is never added to what would be sent.
  bool addDeviceInfosToErrorLog = false;
  std::vector<std::string> ignoreLogs;

  [[nodiscard]] virtual bool initialized() const = 0;
  virtual void initialize(const std::string& buildVersion) = 0;
  virtual void deInitialize() = 0;
  // Prepares the line (see prepareLog) and hands it to the back end's own form.
  void trackLog(const std::string& logString, const std::string& stackTrace, engine::LogType type);
  virtual void trackLog(const std::string& message, engine::LogType type) = 0;
  virtual void trackEvent(const std::string& eventName) = 0;
  virtual void trackEvent(const std::string& eventName, float eventValue) = 0;
  virtual void trackEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters) = 0;
  virtual void trackResourceReceived(const std::string& resourceType, float amount, const std::string& sourceItemID) = 0;
  virtual void trackResourceSpent(const std::string& resourceType, float amount, const std::string& purchasedItemID) = 0;
  virtual void trackProgress(ProgressionStatus status, const std::string& context1, const std::string& context2) = 0;
  virtual void trackScore(std::int32_t score, const std::string& context1, const std::string& context2) = 0;

  // None for an ignored line; else the line with its stack and the device suffix, at most
  // 2048 characters in all. `deviceInfo` is only used with addDeviceInfosToErrorLog.
  [[nodiscard]] std::optional<std::string> prepareLog(const std::string& logString, const std::string& stackTrace,
                                                      const std::string& deviceInfo) const;
};

class Tracker : public Essentials::SingletonSystem<Tracker> {
  ENGINE_TYPE(Tracker, "Vt.Tracker.Tracker", Essentials::SingletonSystem<Tracker>)

 public:
  enum class LogLevel : std::int32_t { None = 0, Errors = 1, Warnings = 2, DebugInfos = 3 };
  enum class UserConsent : std::int32_t { RequestUserConsent = 0, AllowTracking = 1, RevokeTracking = 2 };

  // The answer the consent button completes; never created here.
  static inline std::shared_ptr<Essentials::Response> ConsentResponse;
  [[nodiscard]] static std::uint32_t trackLock() { return trackLock_; }

  Tracker() = default;
  Tracker(const Tracker& o)
      : Essentials::SingletonSystem<Tracker>(o),
        availableTracker(o.availableTracker),
        userConsentScene(o.userConsentScene),
        logLevel(o.logLevel),
        defaultConsent(o.defaultConsent) {}

  std::vector<std::shared_ptr<ATrackerImplementation>> availableTracker;
  std::string userConsentScene = "TrackerUserConsent";
  LogLevel logLevel = LogLevel::Errors;
  UserConsent defaultConsent = UserConsent::RequestUserConsent;

  [[nodiscard]] static LogLevel logLevelOf(engine::LogType type);

  static void TrackLog(const std::string& logString, const std::string& stackTrace, engine::LogType type);
  static void TrackEvent(const std::string& eventName);
  static void TrackEvent(const std::string& eventName, float eventValue);
  static void TrackEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters);
  static void TrackResourceReceived(const std::string& resourceType, float amount, const std::string& sourceItemID);
  static void TrackResourceSpent(const std::string& resourceType, float amount, const std::string& purchasedItemID);
  static void TrackProgress(ProgressionStatus status, const std::string& context1, const std::string& context2);
  static void TrackScore(std::int32_t score, const std::string& context1, const std::string& context2);

  // Raises the lock count; the first dispose lowers it again.
  class UnlockOnDispose {
   public:
    UnlockOnDispose() = default;
    UnlockOnDispose(UnlockOnDispose&& o) noexcept : isDisposed_(std::exchange(o.isDisposed_, true)) {}
    UnlockOnDispose(const UnlockOnDispose&) = delete;
    UnlockOnDispose& operator=(const UnlockOnDispose&) = delete;
    ~UnlockOnDispose() { dispose(); }
    void dispose();

   private:
    bool isDisposed_ = false;
  };
  [[nodiscard]] static UnlockOnDispose Lock();
  static void Unlock();

  // Bucketing helpers.
  [[nodiscard]] static std::int32_t DiscreteLogarithmicDistribution(std::int32_t v, std::int32_t vMax, std::int32_t n,
                                                                    bool upper = false);
  [[nodiscard]] static std::string DiscreteLogarithmicDistributionRange(std::int32_t v, std::int32_t vMax, std::int32_t n);
  [[nodiscard]] static std::int32_t DiscreteLinearDistribution(std::int32_t v, std::int32_t vMin, std::int32_t vMax,
                                                               std::int32_t n, bool upper = false);
  [[nodiscard]] static std::string DiscreteLinearDistributionRange(std::int32_t v, std::int32_t vMin, std::int32_t vMax,
                                                                   std::int32_t n);

  using Essentials::SingletonSystem<Tracker>::initialize;
  // Always Disabled.
  void initialize(bool userAction) override;

  // What the last tracking call packed (tests); the dispatch drops it.
  [[nodiscard]] static std::size_t packedCalls() { return packed_; }

 private:
  // Packs one call per back end and hands it to the dispatch, which does nothing here.
  static void dispatch(std::function<void(ATrackerImplementation&)> call);
  static inline std::uint32_t trackLock_ = 0;
  static inline std::size_t packed_ = 0;
};

}  // namespace Vt::Tracker
