/*
 * Builds the label from two localizer lookups in opposite order: the title is translated first and
 * then numbered, while the name's id is numbered first and then translated.
 */
#include "levels/screens/episode_text.h"


namespace Vt::GameSDK::Levels {
namespace {

std::string withNumber(std::string s, int n) {
  const std::string number = std::to_string(n);
  // Replaces every placeholder, resuming after the inserted number.
  for (std::size_t at = s.find("{0}"); at != std::string::npos; at = s.find("{0}", at + number.size()))
    s.replace(at, 3, number);
  return s;
}

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

std::string EpisodeText::textFor(int episode) const {
  if (blank(key)) return {};
  const std::string title = withNumber(Essentials::unescapeForUi(Essentials::Localizer::text(key)), episode);
  const std::string name = Essentials::unescapeForUi(Essentials::Localizer::text(withNumber(LevelPackLokaKeyPattern, episode)));
  return "<uppercase>" + title + "</uppercase> - " + name;
}

std::string EpisodeText::getText() {
  // An unbound source counts as episode 0, which the default pattern turns into "LC_LevelPack00".
  const int episode = Source && Source->isBound() ? Source->data() : 0;
  return textFor(episode);
}

}  // namespace Vt::GameSDK::Levels
