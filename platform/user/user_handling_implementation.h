// One platform's user handling: answers the signed-in user and tells when the platform
// switched to another account. The desktop build uses the local account; the console and
// store implementations have no platform behind them here and refuse.
#pragma once
#include <memory>
#include <string>

#include "engine/async/event.h"
#include "framework/routines/response.h"
#include "platform/user/user.h"

namespace Vt::UserHandling {

using Essentials::CallResult;
using Essentials::Response;

class Response_User : public Response {
 public:
  std::shared_ptr<User> user;
};

class IUserHandlingImplementation {
 public:
  virtual ~IUserHandlingImplementation() = default;
  // Raised by the platform side when the active account changes.
  virtual engine::Event<>& activeUserChanged() = 0;
  // Ok with the signed-in user, or Error; completes the response exactly once.
  virtual void initialize(std::shared_ptr<Response_User> response) = 0;
  virtual void deinitialize(std::shared_ptr<Response> response) = 0;
  // "<name> (<type>)".
  [[nodiscard]] virtual std::string toString() const = 0;
};

class AUserHandlingImplementation : public IUserHandlingImplementation {
 public:
  std::string name = "UserHandling";

  engine::Event<>& activeUserChanged() override { return activeUserChanged_; }
  void deinitialize(std::shared_ptr<Response> response) override { response->setResult(CallResult::Ok); }
  std::string toString() const override { return name + " (" + typeName() + ")"; }
  [[nodiscard]] virtual std::string typeName() const = 0;

 protected:
  engine::Event<> activeUserChanged_;
};

// The login name of the account the game runs under ("user <uid>" without one).
[[nodiscard]] std::string localAccountName();

// The account the game runs under on a desktop: its login name, no picture.
class LocalDesktopUser : public AUserHandlingImplementation {
 public:
  void initialize(std::shared_ptr<Response_User> response) override;
  std::string typeName() const override { return "Vt.UserHandling.LocalDesktopUser"; }
  // Raises the account change (a desktop account never changes while the game runs).
  void raiseActiveUserChanged() { activeUserChanged_(); }
};

// Implementations of platforms that are not reachable here: they refuse to initialize.
class RefusingUser : public AUserHandlingImplementation {
 public:
  explicit RefusingUser(std::string type) : type_(std::move(type)) {}
  void initialize(std::shared_ptr<Response_User> response) override { response->setResult(CallResult::Error); }
  std::string typeName() const override { return type_; }

 private:
  std::string type_;
};

class EpicUser : public RefusingUser {
 public:
  EpicUser() : RefusingUser("Vt.UserHandling.EpicUser") {}
};
class GDKUser : public RefusingUser {
 public:
  GDKUser() : RefusingUser("Vt.UserHandling.GDKUser") {}
};
class GOGUser : public RefusingUser {
 public:
  GOGUser() : RefusingUser("Vt.UserHandling.GOGUser") {}
};
class PS4User : public RefusingUser {
 public:
  static constexpr std::int32_t CurrentUserId = 0;
  PS4User() : RefusingUser("Vt.UserHandling.PS4User") {}
};
class PS5User : public RefusingUser {
 public:
  static constexpr std::int32_t CurrentUserId = 0;
  PS5User() : RefusingUser("Vt.UserHandling.PS5User") {}
};
class SteamUser : public RefusingUser {
 public:
  SteamUser() : RefusingUser("Vt.UserHandling.SteamUser") {}
};

}  // namespace Vt::UserHandling
