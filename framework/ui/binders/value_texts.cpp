/*
 * Turns values into text and places them in a pattern. One component formats an int binding; the
 * other finds a member by name through the host's type information and converts the std::any it
 * returns. Conversion keeps two results apart: an empty string is a real value to show, while
 * nullopt means the type has no text form and leads to "N/A".
 */
#include "framework/ui/binders/value_texts.h"

#include <any>
#include <cctype>
#include <locale>
#include <memory>
#include <sstream>

#include "engine/base/log.h"
#include "engine/base/math/vec2.h"
#include "engine/base/math/vec3.h"
#include "engine/core/type_info.h"

namespace Vt::Essentials {

// The search resumes after each token in the pattern, so a "{0}" inside the value is not expanded
// again. "{0}/{0}" with "5" gives "5/5"; a pattern without the token comes back unchanged.
std::string replaceToken(std::string_view pattern, std::string_view value) {
  static constexpr std::string_view kToken = "{0}";
  std::string out;
  out.reserve(pattern.size() + value.size());
  std::size_t from = 0;
  while (true) {
    std::size_t at = pattern.find(kToken, from);
    if (at == std::string_view::npos) break;
    out.append(pattern.substr(from, at - from));
    out.append(value);
    from = at + kToken.size();
  }
  out.append(pattern.substr(from));
  return out;
}

namespace {

template <class F>
std::string floatText(F f) {
  std::ostringstream os;
  // The classic locale keeps the decimal point a '.' and adds no digit grouping, whatever the
  // global locale is.
  os.imbue(std::locale::classic());
  // Significant digits, not decimals: 0.1f prints as 0.1, while 12345678.0f prints as
  // 1.234568e+07.
  os.precision(sizeof(F) == sizeof(float) ? 7 : 15);
  os << f;
  return os.str();
}

// True for the empty string as well. The cast is needed because std::isspace is undefined for
// negative char values.
bool isBlank(const std::string& s) {
  for (char c : s)
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

// The text form of the value types designers point the text at; nullopt for other types.
std::optional<std::string> valueText(const std::any& v) {
  if (!v.has_value()) return std::string();
  // any_cast matches the exact stored type without converting, so each supported type needs its
  // own line; a short or a const char* ends as nullopt.
  if (auto* p = std::any_cast<std::string>(&v)) return *p;
  if (auto* p = std::any_cast<bool>(&v)) return std::string(*p ? "True" : "False");
  if (auto* p = std::any_cast<int>(&v)) return std::to_string(*p);
  if (auto* p = std::any_cast<long>(&v)) return std::to_string(*p);
  if (auto* p = std::any_cast<long long>(&v)) return std::to_string(*p);
  if (auto* p = std::any_cast<unsigned>(&v)) return std::to_string(*p);
  if (auto* p = std::any_cast<float>(&v)) return floatText(*p);
  if (auto* p = std::any_cast<double>(&v)) return floatText(*p);
  return std::nullopt;
}

}  // namespace

void IntBindingValueText::reflect(engine::TypeBuilder<IntBindingValueText>& t) {
  t.field("wildcardPattern", &IntBindingValueText::wildcardPattern);
}

std::string IntBindingValueText::getText() {
  Binding<int>* b = Source.get();
  const bool bound = b && b->isBound();
  std::string digits = bound ? std::to_string(b->data()) : std::string();
  // A blank pattern shows the bare number. With "Lv {0}", a bound 7 gives "Lv 7" and an unbound
  // source gives "Lv ".
  if (isBlank(wildcardPattern)) return digits;
  return replaceToken(wildcardPattern, digits);
}

void ComponentPropertyText::reflect(engine::TypeBuilder<ComponentPropertyText>& t) {
  t.field("hostObj", &ComponentPropertyText::hostObj);
  t.field("propertyName", &ComponentPropertyText::propertyName);
  t.field("pattern", &ComponentPropertyText::pattern);
}

// Polls the member each frame, so the host need not announce changes.
void ComponentPropertyText::onFrame() { updateText(); }

std::string ComponentPropertyText::getText() {
  engine::Component* host = hostObj.get();
  if (!host) return "N/A";
  const engine::MemberInfo* m = host->type().findMember(propertyName);
  // Stays nullopt for an unsuitable member and for a type without a text form, so one branch below
  // handles both.
  std::optional<std::string> value;
  if (m && !m->isStatic && m->canRead() &&
      (m->kind == engine::MemberKind::Field || m->kind == engine::MemberKind::Property))
    value = valueText(m->get(host));
  if (!value) {
    // Logged once per component, not every frame.
    if (!warnedMissing_) {
      warnedMissing_ = true;
      engine::Log::warning(std::string("[ComponentPropertyText] No readable property \"") + propertyName + "\"" +
                               " with a text form on " + host->type().fullName,
                           this);
    }
    return "N/A";
  }
  // An empty pattern gives empty text here; unlike the int text, there is no fallback to the bare
  // value.
  return replaceToken(pattern, *value);
}

}  // namespace Vt::Essentials
