// The player's platform account as the games service and the menus see it: an id, a display
// name and optionally a picture, with the features the platform fills in.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "framework/queue/dependency_object.h"

namespace Vt::UserHandling {

class User : public Essentials::DependencyObject {
 public:
  enum class UserFeatures : std::int32_t { Everything = -1, None = 0, DisplayName = 1, UserPic = 2 };

  // Opaque picture of a platform (none of ours delivers one).
  struct Picture {
    std::int32_t width = 0;
    std::int32_t height = 0;
  };

  User(std::string userId, std::string userDisplayName, UserFeatures features);
  User(std::string userId, std::string userDisplayName, std::shared_ptr<const Picture> userPic, UserFeatures features);

  [[nodiscard]] bool valid() const { return !userId_.empty(); }
  [[nodiscard]] const std::string& userId() const { return userId_; }
  [[nodiscard]] const std::string& userDisplayName() const { return userDisplayName_; }
  [[nodiscard]] const std::shared_ptr<const Picture>& userPic() const { return userPic_; }
  [[nodiscard]] UserFeatures features() const { return features_; }

  // Notify only when the text differs.
  void setUserId(std::string id);
  void setUserDisplayName(std::string name);
  // Always notifies.
  void setUserPic(std::shared_ptr<const Picture> pic);

  // "Id: <id> - DisplayName: <name>": holds the account's name, so for debug logs only.
  [[nodiscard]] std::string toString() const;

 private:
  std::string userId_;
  std::string userDisplayName_;
  std::shared_ptr<const Picture> userPic_;
  UserFeatures features_ = UserFeatures::Everything;
};

[[nodiscard]] constexpr bool hasAnyFeature(User::UserFeatures have, User::UserFeatures want) {
  return (static_cast<std::int32_t>(have) & static_cast<std::int32_t>(want)) != 0;
}
[[nodiscard]] constexpr bool hasAllFeatures(User::UserFeatures have, User::UserFeatures want) {
  return (static_cast<std::int32_t>(have) & static_cast<std::int32_t>(want)) == static_cast<std::int32_t>(want);
}

}  // namespace Vt::UserHandling
