/*
 * Supplies the shared defaults of a back end: the user comes from the user context, and the
 * optional operations raise until a derived class overrides them.
 */
#include "platform/gamers_network/gamers_network_implementation.h"

#include "engine/base/exceptions.h"
#include "platform/user/user_context.h"

namespace Vt::GamersNetwork {

std::shared_ptr<User> GamersNetworkImplementationBase::user() const {
  // Without a user context the answer is null, so callers must allow for having no user.
  if (!UserHandling::UserContext::doesSingletonInstanceExist(false)) return nullptr;
  return UserHandling::UserContext::instance()->currentUser();
}

// Raises before touching the response, which therefore stays uncompleted.
void GamersNetworkImplementationBase::resetAchievements(ResponsePtr) {
  throw engine::NotImplementedError("The method or operation is not implemented.");
}
void GamersNetworkImplementationBase::showAchievements(ResponsePtr) {
  throw engine::NotImplementedError("The method or operation is not implemented.");
}
void GamersNetworkImplementationBase::showLeaderboard(const std::string&, ResponsePtr) {
  throw engine::NotImplementedError("The method or operation is not implemented.");
}

std::string GamersNetworkImplementationBase::toString() const {
  // With an empty name, display name "Steam" and type "T" this gives "Steam (T)".
  return (name.empty() ? displayName() : name) + " (" + typeName() + ")";
}

}  // namespace Vt::GamersNetwork
