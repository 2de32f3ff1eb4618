// The contract of one games-service back end (sign-in, achievement progress, scores, the
// platform's own views), the answers it completes, and the base every back end derives from.
// Every operation that takes a response completes it exactly once, possibly later.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/routines/response.h"
#include "platform/user/user.h"

namespace Vt::GamersNetwork {

using Essentials::CallResult;
using Essentials::Response;
using ResponsePtr = std::shared_ptr<Response>;
using UserHandling::User;

enum class GamersNetworkImplementationFeatures : std::int32_t {
  None = 0,
  ResetAchievements = 1,
  NativeShowAchievements = 2,
  NativeShowLeaderboards = 4,
  UserInformation = 8,
  Logout = 16,
  Everything = -1,
};
using Features = GamersNetworkImplementationFeatures;

[[nodiscard]] constexpr Features operator|(Features a, Features b) {
  return static_cast<Features>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
[[nodiscard]] constexpr bool hasAnyFeature(Features have, Features want) {
  return (static_cast<std::int32_t>(have) & static_cast<std::int32_t>(want)) != 0;
}
[[nodiscard]] constexpr bool hasAllFeatures(Features have, Features want) {
  return (static_cast<std::int32_t>(have) & static_cast<std::int32_t>(want)) == static_cast<std::int32_t>(want);
}

struct AchievementRemoteData {
  std::string achievementId;  // the platform's id
  float progress = 0;         // percent 0 to 100
};

class Response_Initialize : public Response {
 public:
  // Set with Error when an automatic sign-in was declined and should wait for the player.
  bool automaticLoginRefused = false;
};

class Response_Achievements : public Response {
 public:
  std::optional<std::vector<AchievementRemoteData>> data;
};

class Response_Report : public Response {
 public:
  // On Error: whether the facade sends the record again later.
  bool canRetry = true;
};

// Empty or only white space.
[[nodiscard]] inline bool isBlank(const std::string& s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') return false;
  return true;
}

// Verbose lines of the facade, its records and back ends: only while the facade's debugLog is set.
[[nodiscard]] bool gamersNetworkDebugLog();

class IGamersNetworkImplementation {
 public:
  virtual ~IGamersNetworkImplementation() = default;
  // The key under which records keep their remote ids for this back end.
  [[nodiscard]] virtual std::string implementationId() const = 0;
  [[nodiscard]] virtual std::string displayName() const = 0;
  [[nodiscard]] virtual std::shared_ptr<User> user() const = 0;
  [[nodiscard]] virtual Features supportedFeatures() const = 0;
  // userAction: the player asked for it.
  virtual void initialize(bool userAction, std::shared_ptr<Response_Initialize> response) = 0;
  virtual void deInitialize(ResponsePtr response) = 0;
  virtual void loadAchievements(std::shared_ptr<Response_Achievements> response) = 0;
  virtual void reportAchievement(const std::string& remoteAchievementId, float progress, ResponsePtr response) = 0;
  virtual void resetAchievements(ResponsePtr response) = 0;
  virtual void showAchievements(ResponsePtr response) = 0;
  // Blank id: every board.
  virtual void showLeaderboard(const std::string& remoteLeaderboardId, ResponsePtr response) = 0;
  virtual void reportLeaderboardScore(const std::string& remoteLeaderboardId, std::int64_t score,
                                      ResponsePtr response) = 0;
  // "<name> (<type>)", as the log lines show the back end.
  [[nodiscard]] virtual std::string toString() const = 0;
};

class GamersNetworkImplementationBase : public IGamersNetworkImplementation {
 public:
  // The asset's name in the printed form.
  std::string name;

  // The user context's current user.
  std::shared_ptr<User> user() const override;
  Features supportedFeatures() const override { return Features::None; }
  // Not implemented here: they raise.
  void resetAchievements(ResponsePtr response) override;
  void showAchievements(ResponsePtr response) override;
  void showLeaderboard(const std::string& remoteLeaderboardId, ResponsePtr response) override;
  std::string toString() const override;
  [[nodiscard]] virtual std::string typeName() const = 0;
};

}  // namespace Vt::GamersNetwork
