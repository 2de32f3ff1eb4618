/*
 * Builds a level's text by putting its number, name and description in place of {0}, {1} and {2}
 * in a base string, which may itself be localized first.
 */
#include "levels/widgets/level_text.h"

namespace Vt::GameSDK::Levels {
namespace {

void replaceAll(std::string& s, const std::string& token, const std::string& with) {
  // The search resumes behind the inserted text, so a replacement that contains its own token
  // cannot loop forever. With "a{0}b" and "12", the match is at 1 and the next search starts at 3.
  for (std::size_t at = s.find(token); at != std::string::npos; at = s.find(token, at + with.size()))
    s.replace(at, token.size(), with);
}

}  // namespace

std::string LevelText::format(std::string text, const Level& level, const LevelsManager& manager) {
  // In this order, so a name that holds "{2}" gets the description there.
  if (text.find("{0}") != std::string::npos) replaceAll(text, "{0}", manager.getLevelNumberPackageFormatted(level));
  if (text.find("{1}") != std::string::npos) replaceAll(text, "{1}", Essentials::Localizer::text(level.levelNameLokaKey()));
  if (text.find("{2}") != std::string::npos)
    replaceAll(text, "{2}", Essentials::Localizer::text(level.levelDescriptionLokaKey()));
  return text;
}

std::string LevelText::getText() {
  if (!Source || !Source->isBound() || !Source->data() || !Source2) return "Not Bound";
  std::string text = baseStringLocalized ? Essentials::Localizer::text(baseString) : baseString;
  return format(std::move(text), *Source->data(), *Source2);
}

}  // namespace Vt::GameSDK::Levels
