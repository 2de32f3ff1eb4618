/*
 * Builds the desktop user from the operating system: the effective uid in decimal becomes the id
 * and the login name the display name. Uid 1000 without a database entry gives "1000" and "user
 * 1000".
 */
#include "platform/user/user_handling_implementation.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace Vt::UserHandling {

std::string localAccountName() {
  const uid_t uid = ::geteuid();
  std::string account;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // The call also returns 0 when no entry exists, leaving found null. pw_name points into buffer,
  // so it is copied.
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
    account = found->pw_name;
  // An account without a database entry still has its number.
  if (account.empty()) account = "user " + std::to_string(uid);
  return account;
}

void LocalDesktopUser::initialize(std::shared_ptr<Response_User> response) {
  const uid_t uid = ::geteuid();
  const std::string account = localAccountName();
  // Stored before setResult, which lets the waiting side read it.
  response->user = std::make_shared<User>(std::to_string(uid), account, User::UserFeatures::DisplayName);
  response->setResult(CallResult::Ok);
}

}  // namespace Vt::UserHandling
