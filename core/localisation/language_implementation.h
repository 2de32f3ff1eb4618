// One loaded language: its id, its number-and-date culture and its text table (keys are the
// trimmed, lower-cased text ids).
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/localisation/language_id.h"

namespace Vt::Essentials {

class Localizer;

// The formatting rules of a language, named by its culture code; the invariant culture has
// an empty name.
struct Culture {
  std::string name;
  bool isInvariant() const { return name.empty(); }

  // The specific culture of a code such as "en-US" or "cs"; the invariant culture and a
  // warning for a code that names no culture.
  static Culture createSpecificCulture(std::string_view code);
};

class LanguageImplementation {
 public:
  LanguageImplementation(Localizer* localizer, LanguageId languageID, std::string_view culture);

  Localizer* localizer;
  const LanguageId LanguageID;
  const Culture culture;
  std::unordered_map<std::string, std::string> TextDictionary;

  void addText(const std::string& textID, const std::string& text);
  // "ERR:" + id for an unknown id, the empty text for an empty id (both logged).
  std::string getText(std::string_view textID) const;
  void clearTexts() { TextDictionary.clear(); }
  void loadTextsFromTabDelimitedTable(std::string_view text);

  // Invariant (ASCII) lower-casing and white-space trimming used for the keys.
  static std::string toLowerInvariant(std::string_view s);
  static std::string_view trim(std::string_view s);
};

}  // namespace Vt::Essentials
