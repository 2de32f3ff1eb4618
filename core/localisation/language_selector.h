// Decides which language the localizer uses: the player's stored choice, else the automatic
// language (platform hook, else system language, else the configured fallback).
#pragma once
#include <functional>
#include <string>

#include "core/cheats/cheat_gui_cursor.h"
#include "core/localisation/configurable_localizer.h"
#include "core/preferences/player_prefs.h"
#include "engine/async/task.h"
#include "framework/singletons/singleton_initialization_behaviour.h"

namespace Vt::Essentials {

class LanguageSelector : public SingletonInitializationBehaviour<LanguageSelector> {
  ENGINE_TYPE(LanguageSelector, "Vt.Essentials.LanguageSelector", InitializationBehaviour<>)

 public:
  static void reflect(engine::TypeBuilder<LanguageSelector>& t);

  // How long the platform hook may take before the system language is used instead.
  static constexpr double kHookTimeoutSeconds = 2.0;

  using LanguageHookFn = std::function<engine::Task<LanguageId>()>;
  // Optional platform hook; nothing in the game installs one.
  static LanguageHookFn LanguageHook;

  LanguageSelector() = default;
  LanguageSelector(const LanguageSelector& o)
      : SingletonInitializationBehaviour<LanguageSelector>(o), fallbackLanguage(o.fallbackLanguage) {}

  LanguageId fallbackLanguage = LanguageId::English;
  engine::Ref<ConfigurableLocalizer> configurableLocalizer;

  // The stored choice; unparsable text is reset to "None" (silently) and answers None.
  static LanguageId SelectedLanguage();
  // Storing the automatic language stores no choice ("None"); applies at once when a selector exists.
  static void setSelectedLanguage(LanguageId value);
  static LanguageId AutoLanguageId() { return autoLanguageId_; }
  static Vt::PlayerPreferences::String& selectedLanguagePref();

  bool _selectLanguage(LanguageId id);
  // The debug-menu section: one button per available language.
  CheatGui::Cursor ChangeLanguage(CheatGui::Cursor cursor);

  static void resetStatics();

 protected:
  engine::Routine awakeEx() override;
  engine::Routine Init();
  engine::Routine CacheAutoLanguageID();

 private:
  void setLanguage();
  static inline LanguageId autoLanguageId_ = LanguageId::None;
};

}  // namespace Vt::Essentials
