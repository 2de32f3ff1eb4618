/*
 * Looks up the text of `key` on each getText() call and unescapes it; the static-token form then
 * puts its fixed value into the result.
 */
#include "core/ui_texts/ui_text_localized.h"

#include "core/ui_texts/text_tokens.h"
#include "utils/string_helper.h"

namespace Vt::Essentials {

std::string UIText_Localized<>::getText() {
  if (UITextTokens::isBlank(key)) return {};
  return StringHelper::unescape(Localizer::text(key));
}

void UIText_Localized<>::reflect(engine::TypeBuilder<UIText_Localized<>>& t) { t.field("key", &UIText_Localized<>::key); }

std::string UIText_Localized_StaticToken::getText() {
  if (UITextTokens::isBlank(key)) return {};
  // Unescaping comes before the replacement, so escapes inside `tokenReplacement` are shown as
  // written.
  return UITextTokens::replaceToken(StringHelper::unescape(Localizer::text(key)), tokenReplacement);
}

void UIText_Localized_StaticToken::reflect(engine::TypeBuilder<UIText_Localized_StaticToken>& t) {
  t.field("tokenReplacement", &UIText_Localized_StaticToken::tokenReplacement);
}

}  // namespace Vt::Essentials
