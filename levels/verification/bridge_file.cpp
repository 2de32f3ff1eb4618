/*
 * Turns the text of a bridge description into named points and a list of links. Each line is cut
 * into words, checked as one statement and stored; a bad line adds a message and reading goes on,
 * so one pass can report problems from several lines. The caller gets a bridge only when this pass
 * added no message. Loading from disk is a thin step before the same parser, with the path as the
 * file name in the messages.
 */
#include "levels/verification/bridge_file.h"

#include <charconv>
#include <sstream>

#include "engine/assets/atomic_file.h"

namespace Vt::GameSDK::Levels {

namespace {

struct Word {
  std::string text;
  int column = 0;  // 1-based
};

// Cuts a line at blanks and stops at '#', even inside a word: "link L A wood#x" gives link, L, A
// and wood at columns 1, 6, 8 and 10.
std::vector<Word> words(const std::string& line) {
  std::vector<Word> out;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == '#') break;
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') ++i;
    out.push_back({line.substr(start, i - start), static_cast<int>(start) + 1});
  }
  return out;
}

// True when the whole word is a number strictly between -1e6 and 1e6. "1.5m" fails because p stops
// before end, and NaN fails value == value. A number out of range has already been written to
// value, so test the result before using it.
bool number(const std::string& text, float& value) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && p == end && value == value && value < 1e6f && value > -1e6f;
}

}  // namespace

std::optional<BridgeFile> BridgeFile::parse(const std::string& text, const std::string& fileName,
                                            std::vector<std::string>& errors) {
  BridgeFile file;
  // The caller's list may already hold messages, so success is judged by whether it grew, not by
  // whether it is empty.
  const size_t before = errors.size();
  auto fail = [&](int line, int column, const std::string& message) {
    errors.push_back(fileName + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message);
  };
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::vector<Word> w = words(raw);
    if (w.empty()) continue;
    const std::string& kind = w[0].text;
    if (kind == "anchor" || kind == "joint") {
      if (w.size() != 4) {
        fail(lineNo, w[0].column, kind + " needs a name and two coordinates");
        continue;
      }
      Point p;
      p.anchor = kind == "anchor";
      p.line = lineNo;
      if (!number(w[2].text, p.position_PS.x)) {
        fail(lineNo, w[2].column, "not a number: '" + w[2].text + "'");
        continue;
      }
      if (!number(w[3].text, p.position_PS.y)) {
        fail(lineNo, w[3].column, "not a number: '" + w[3].text + "'");
        continue;
      }
      if (file.points.count(w[1].text)) {
        fail(lineNo, w[1].column, "the point '" + w[1].text + "' is named twice");
        continue;
      }
      file.points[w[1].text] = p;
    } else if (kind == "link") {
      if (w.size() != 4) {
        fail(lineNo, w[0].column, "link needs two point names and a material");
        continue;
      }
      bool ok = true;
      // Points are looked up among those read so far, so a link must come after its points. Both
      // ends are tested, so one line can give two messages.
      for (int i : {1, 2}) {
        if (!file.points.count(w[i].text)) {
          fail(lineNo, w[i].column, "unknown point '" + w[i].text + "' (declare it above)");
          ok = false;
        }
      }
      if (ok && w[1].text == w[2].text) {
        fail(lineNo, w[2].column, "a link needs two different points");
        ok = false;
      }
      if (ok) file.links.push_back({w[1].text, w[2].text, w[3].text, lineNo});
    } else {
      fail(lineNo, w[0].column, "unknown statement '" + kind + "' (anchor, joint or link)");
    }
  }
  // No link at all is a bridge too: the check of what happens without one.
  if (errors.size() != before) return std::nullopt;
  return file;
}

std::optional<BridgeFile> BridgeFile::load(const std::string& path, std::vector<std::string>& errors) {
  std::string why;
  const std::optional<std::string> text = engine::readWholeFile(path, &why, engine::kMaxTextFileBytes);
  if (!text) {
    errors.push_back(path + ": cannot be read (" + why + ")");
    return std::nullopt;
  }
  return parse(*text, path, errors);
}

}  // namespace Vt::GameSDK::Levels
