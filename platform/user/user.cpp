/*
 * Builds and updates one platform account. Both constructors end in the setters, so construction
 * reports its changes through setChanged just as later edits do.
 */
#include "platform/user/user.h"

namespace Vt::UserHandling {

User::User(std::string userId, std::string userDisplayName, UserFeatures features)
    : User(std::move(userId), std::move(userDisplayName), nullptr, features) {}

User::User(std::string userId, std::string userDisplayName, std::shared_ptr<const Picture> userPic,
           UserFeatures features) {
  setUserId(std::move(userId));
  setUserDisplayName(std::move(userDisplayName));
  setUserPic(std::move(userPic));
  // Assigned after the setters, so features_ still reads Everything while they notify.
  features_ = features;
}

void User::setUserId(std::string id) {
  // A new user starts with an empty id, so constructing one with "" passes here without a
  // notification.
  if (id == userId_) return;
  userId_ = std::move(id);
  setChanged();
}

void User::setUserDisplayName(std::string name) {
  if (name == userDisplayName_) return;
  userDisplayName_ = std::move(name);
  setChanged();
}

void User::setUserPic(std::shared_ptr<const Picture> pic) {
  userPic_ = std::move(pic);
  setChanged();
}

std::string User::toString() const { return "Id: " + userId_ + " - DisplayName: " + userDisplayName_; }

}  // namespace Vt::UserHandling
