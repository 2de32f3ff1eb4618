/*
 * Reads planned survivor decisions, one a line, into a list in file order. A line is checked for
 * its word count, then its slot, action and aim; the first fault ends that line with a message
 * while later lines are still read. The list is returned only when this call added no message, so
 * planning gets the whole file or nothing.
 */
#include "levels/verification/decisions_file.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/assets/atomic_file.h"

namespace Vt::GameSDK::Levels {

namespace {
// LevelVerifier::planDecisions matches the same words; one added only here would parse and then be
// reported as not offered by the waypoint.
const char* const kActions[] = {"left", "right", "up", "down", "grenade", "radio", "crossbow", "bow", "operate"};
bool known(const std::string& a) {
  for (const char* k : kActions)
    if (a == k) return true;
  return false;
}
bool aimed(const std::string& a) { return a == "grenade" || a == "radio" || a == "crossbow" || a == "bow"; }
// The whole word, finite and within what a throw or an aim can mean ("7.07abc", "nan" and
// "inf" are refused: a non-finite aim would carry into the physics).
bool number(const std::string& text, float& value) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && p == end && std::isfinite(value) && std::fabs(value) < 1e6f;
}
}  // namespace

std::optional<DecisionsFile> DecisionsFile::parse(const std::string& text, const std::string& fileName,
                                                  std::vector<std::string>& errors) {
  DecisionsFile out;
  std::istringstream lines(text);
  std::string raw;
  const std::size_t before = errors.size();
  for (int n = 1; std::getline(lines, raw); ++n) {
    const std::string line = raw.substr(0, raw.find('#'));
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    auto error = [&](const std::string& m) { errors.push_back(fileName + ":" + std::to_string(n) + ": " + m); };
    // Four words are a decision without an aim, six are one with it; five would be half an aim and
    // are refused.
    if (w.size() != 4 && w.size() != 6) {
      error("expected: survivor waypoint slot action [x y]");
      continue;
    }
    Decision d;
    d.survivor = w[0];
    d.waypoint = w[1];
    d.action = w[3];
    d.line = n;
    try {
      std::size_t used = 0;
      // The file counts slots from 1 and the code from 0, so "3" becomes 2. stoi stops at the
      // first character that is no digit: "2x" uses one of its two characters and is thrown into
      // the same catch as a word without a number. Both leave -1, which the range check refuses.
      d.slot = std::stoi(w[2], &used) - 1;
      if (used != w[2].size()) throw std::invalid_argument("slot");
    } catch (...) {
      d.slot = -1;
    }
    if (d.slot < 0 || d.slot > 4) {
      error("the slot is a number from 1 to 5");
      continue;
    }
    if (!known(d.action)) {
      error("unknown action '" + d.action + "' (left, right, up, down, grenade, radio, crossbow, bow, operate)");
      continue;
    }
    if (w.size() == 6) {
      float x = 0.0f, y = 0.0f;
      if (!number(w[4], x) || !number(w[5], y)) {
        error("the aim is two finite numbers, not '" + w[4] + " " + w[5] + "'");
        continue;
      }
      d.aim = engine::Vec2{x, y};
    }
    // Refuses both mismatches: "grenade" without numbers and "left" with them.
    if (aimed(d.action) != d.aim.has_value()) {
      error(aimed(d.action) ? "a throw or a shot needs its aim (two numbers)" : "only a throw or a shot takes an aim");
      continue;
    }
    out.decisions.push_back(d);
  }
  if (errors.size() != before) return std::nullopt;
  return out;
}

std::optional<DecisionsFile> DecisionsFile::load(const std::string& path, std::vector<std::string>& errors) {
  std::string why;
  const std::optional<std::string> text = engine::readWholeFile(path, &why, engine::kMaxTextFileBytes);
  if (!text) {
    errors.push_back(path + ": cannot be read (" + why + ")");
    return std::nullopt;
  }
  return parse(*text, path, errors);
}

}  // namespace Vt::GameSDK::Levels
