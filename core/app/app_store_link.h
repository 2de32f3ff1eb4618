// Opens the game's page in the configured app store (rating or store page).
#pragma once
#include <optional>
#include <string>

#include "framework/singletons/singleton_initialization_behaviour.h"

namespace Vt::Essentials {

class AppStoreLink final : public SingletonInitializationBehaviour<AppStoreLink> {
  ENGINE_TYPE(AppStoreLink, "Vt.Essentials.AppStoreLink", SingletonInitializationBehaviour<AppStoreLink>)

 public:
  enum class AppStorePlatform : int { Disabled = 0, Ios = 1, Mac = 2, GooglePlayStore = 3, Amazon = 4 };

  AppStorePlatform appStorePlatform = AppStorePlatform::Disabled;
  std::string iOS_AppId;
  std::string Mac_AppId;
  std::string GooglePlayStore_AppId;
  std::string Amazon_AppId;

  AppStoreLink() = default;
  AppStoreLink(const AppStoreLink&) = default;

  static void reviewApp();
  static void openStore();

  // The link for the configured store and id; none when nothing is to be opened.
  std::optional<std::string> link() const;

  static void reflect(engine::TypeBuilder<AppStoreLink>& t);

 private:
  static void open(const char* unsupportedWarning);
};

}  // namespace Vt::Essentials
