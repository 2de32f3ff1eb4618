/*
 * Applies a language to the localizer in two stages: the fallback as soon as the localizer service
 * is there, then the stored or automatic language once the preferences are ready. Init runs these
 * stages in order and CacheAutoLanguageID fills autoLanguageId_ between them. That static value is
 * shared by the start-up, by setLanguage when no stored choice can be used, and by
 * setSelectedLanguage when it decides what to store.
 */
#include "core/localisation/language_selector.h"

#include <memory>

#include "engine/base/log.h"
#include "engine/base/static_reset.h"
#include "engine/gui/gui.h"
#include "engine/gui/gui_context.h"
#include "engine/loop/application.h"
#include "engine/loop/time.h"
#include "core/cheats/cheat_gui_attributes.h"

namespace Vt::Essentials {

LanguageSelector::LanguageHookFn LanguageSelector::LanguageHook;

namespace {
const engine::StaticResetEntry resetSelector{"Vt.Essentials.LanguageSelector", [] { LanguageSelector::resetStatics(); }};
}

void LanguageSelector::reflect(engine::TypeBuilder<LanguageSelector>& t) {
  t.field("fallbackLanguage", &LanguageSelector::fallbackLanguage);
  t.method("ChangeLanguage", &LanguageSelector::ChangeLanguage, {"cursor"}).attr(CheatGui::CheatGuiCustomContent{});
}

// Drops the hook and the automatic language together, so neither carries over into a run that
// starts after a static reset.
void LanguageSelector::resetStatics() {
  LanguageHook = nullptr;
  autoLanguageId_ = LanguageId::None;
}

Vt::PlayerPreferences::String& LanguageSelector::selectedLanguagePref() {
  static Vt::PlayerPreferences::String pref("selectedLanguage", "None");
  return pref;
}

LanguageId LanguageSelector::SelectedLanguage() {
  auto& pref = selectedLanguagePref();
  const std::string stored = pref.value();
  if (auto parsed = engine::enumParse<LanguageId>(stored)) return *parsed;
  // Writing "None" back replaces the unreadable text, so the next read parses it normally.
  pref.setValue("None");
  return LanguageId::None;
}

void LanguageSelector::setSelectedLanguage(LanguageId value) {
  // With German as the automatic language, choosing German stores "None" and the player keeps
  // following the automatic choice; choosing French stores "French" and pins it.
  selectedLanguagePref().setValue(value == autoLanguageId_ ? std::string("None") : engine::enumName(value));
  if (doesSingletonInstanceExist()) instance()->setLanguage();
}

// Availability is checked before the localizer is touched, so an unavailable id changes nothing,
// and the false result lets setLanguage go on to the automatic language.
bool LanguageSelector::_selectLanguage(LanguageId id) {
  ConfigurableLocalizer* localizer = configurableLocalizer.get();
  if (localizer && localizer->languageAvailable(id)) {
    localizer->setLanguage(id);
    setChanged();
    return true;
  }
  engine::Log::info("Language implementation not found: " + engine::enumName(id), this);
  return false;
}

// A stored language that is not available is passed over but not erased, so it applies again once
// the localizer offers it.
void LanguageSelector::setLanguage() {
  const LanguageId selected = SelectedLanguage();
  if (selected != LanguageId::None && _selectLanguage(selected)) return;
  _selectLanguage(autoLanguageId_);
}

engine::Routine LanguageSelector::awakeEx() {
  // Init needs configurableLocalizer, so it may start only after getService has finished.
  co_yield WaitAll{InitializationBehaviour<>::awakeEx(), getService(configurableLocalizer)};
  // Runs on by itself; the start-up ends here.
  startCoroutine(Init());
}

engine::Routine LanguageSelector::Init() {
  // Gives the game texts to show while the preferences and the hook are still pending.
  _selectLanguage(fallbackLanguage);
  while (!Vt::Essentials::APlayerPref<std::string>::ready()) co_yield nullptr;
  // Must finish before setLanguage, which reads autoLanguageId_ when no choice is stored.
  co_yield CacheAutoLanguageID();
  setLanguage();
}

engine::Routine LanguageSelector::CacheAutoLanguageID() {
  if (LanguageHook) {
    // The hook's task is awaited frame by frame; a late answer has no effect.
    struct Holder {
      engine::Task<LanguageId> task;
      bool failed = false;
    };
    auto holder = std::make_shared<Holder>();
    try {
      // A hook that throws right here is treated like one without an answer, and the system
      // language is tried next.
      holder->task = LanguageHook();
    } catch (...) {
      holder->failed = true;
    }
    const double started = engine::Time::realtimeSinceStartupAsDouble();
    bool timedOut = false;
    while (!holder->failed && holder->task.valid() && !holder->task.isCompleted()) {
      if (engine::Time::realtimeSinceStartupAsDouble() - started >= kHookTimeoutSeconds) {
        timedOut = true;
        break;
      }
      co_yield nullptr;
    }
    if (timedOut) {
      engine::Log::error("[LanguageSelector] CacheAutoLanguageID timed out getting language from LanguageHook!",
                         this);
    } else if (!holder->failed && holder->task.valid() && !holder->task.isFaulted()) {
      const LanguageId value = holder->task.result();
      // None counts as no answer and falls through to the system language. Another value is taken
      // without asking the localizer whether it is available.
      if (value != LanguageId::None) {
        engine::Log::info("[LanguageSelector] Received LanguageID \"" + engine::enumName(value) +
                              "\" from LanguageHook!",
                          this);
        autoLanguageId_ = value;
        co_return;
      }
    }
  }
  ConfigurableLocalizer* localizer = configurableLocalizer.get();
  const std::string systemName = engine::enumName(engine::Application::systemLanguage());
  LanguageId id = LanguageId::None;
  // The name is parsed first because id holds a language only after a successful parse. A system
  // language named "German" gives LanguageId::German, which is then used only if the localizer
  // offers it.
  if (!systemName.empty() && Localizer::parseLanguageIdByName(systemName, id) && localizer &&
      localizer->languageAvailable(id)) {
    autoLanguageId_ = id;
    co_return;
  }
  autoLanguageId_ =
      localizer && localizer->languageAvailable(fallbackLanguage) ? fallbackLanguage : LanguageId::English;
}

CheatGui::Cursor LanguageSelector::ChangeLanguage(CheatGui::Cursor cursor) {
  ConfigurableLocalizer* localizer = configurableLocalizer.get();
  if (!localizer) return cursor;
  const engine::gui::GuiContext* gui = engine::gui::GuiContext::current();
  const bool drawing = gui && gui->inPass();
  for (const auto& config : localizer->AvailableLocalizations()) {
    // Space is allocated whether or not buttons are drawn, so measuring and drawing arrive at the
    // same height.
    const engine::Rect row = cursor.Allocate(CheatGui::buttonHeight());
    // Measuring happens outside the GUI pass as well; only the drawing pass has buttons.
    if (drawing && engine::gui::button(row, config.LocalizedLanguageName())) localizer->setLanguage(config.languageId);
  }
  return cursor;
}

}  // namespace Vt::Essentials
