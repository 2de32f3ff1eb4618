// Knows the player's platform account: asks the configured user handling for the signed-in
// user, publishes it with `UserChanged`, and restarts the game when the platform switches
// accounts. The file system and the games service wait for it before they start.
#pragma once
#include <memory>

#include "engine/async/event.h"
#include "engine/async/task.h"
#include "framework/singletons/singleton_system.h"
#include "platform/user/user_handling_implementation.h"

namespace Vt::UserHandling {

class UserContext : public Essentials::SingletonSystem<UserContext> {
  ENGINE_TYPE(UserContext, "Vt.UserHandling.UserContext", Essentials::SingletonSystem<UserContext>)

 public:
  // Raised whenever the current user changes.
  static inline engine::Event<> UserChanged;

  UserContext() = default;
  UserContext(const UserContext& o)
      : Essentials::SingletonSystem<UserContext>(o),
        restartAppOnActiveUserChange(o.restartAppOnActiveUserChange),
        implementation(o.implementation) {}

  bool restartAppOnActiveUserChange = true;
  // The platform's user handling; none disables the system.
  std::shared_ptr<AUserHandlingImplementation> implementation;

  [[nodiscard]] const std::shared_ptr<User>& currentUser() const { return currentUser_; }

  using Essentials::SingletonSystem<UserContext>::initialize;
  // Fire and forget; the argument is not used.
  void initialize(bool userAction) override;
  void deInitialize() override;
  // Completes when the initialization has ended (or was already done).
  engine::Task<void> initializeAsync();

  // Connects the file system's wait for the user context to this system.
  static void installFileSystemGate();

 protected:
  engine::Routine awakeEx() override;
  void onDestroyEx() override;

 private:
  void setCurrentUser(std::shared_ptr<User> user);
  void onActiveUserChanged();
  void unsubscribeImplementation();

  std::shared_ptr<User> currentUser_;
  std::shared_ptr<AUserHandlingImplementation> subscribedTo_;
  engine::EventToken activeUserToken_;
};

}  // namespace Vt::UserHandling
