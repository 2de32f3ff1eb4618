// Texts that show the localized text of an id and refresh when the language changes;
// the static-token form puts a fixed text in place of "{0}", and the typed form is the base
// of localized texts that also depend on a service of their own.
#pragma once
#include <string>

#include "core/localisation/localizer.h"
#include "framework/ui/texts/ui_text.h"

namespace Vt::Essentials {

template <class... Ts>
class UIText_Localized;

template <>
class UIText_Localized<> : public UIText<Localizer> {
  ENGINE_TYPE(UIText_Localized<>, "Vt.Essentials.UIText_Localized", UIText<>)

 public:
  // The text id; blank shows the empty text without asking the localizer.
  std::string key;

  // The localized text of `key`, unescaped.
  std::string getText() override;

  static void reflect(engine::TypeBuilder<UIText_Localized<>>& t);
};

template <class T>
class UIText_Localized<T> : public UIText<T, Localizer> {};

class UIText_Localized_StaticToken : public UIText_Localized<> {
  ENGINE_TYPE(UIText_Localized_StaticToken, "Vt.Essentials.UIText_Localized_StaticToken", UIText_Localized<>)

 public:
  // Put in place of every "{0}"; empty removes the token.
  std::string tokenReplacement;

  std::string getText() override;

  static void reflect(engine::TypeBuilder<UIText_Localized_StaticToken>& t);
};

}  // namespace Vt::Essentials
