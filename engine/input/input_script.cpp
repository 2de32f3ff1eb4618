/*
 * Turns the text of an input script into a list of frame-stamped events, or throws
 * InputScriptError at the first line it cannot accept. parseInputScript takes the text line by
 * line, cuts comments, splits the rest into words and hands them to a LineParser, which carries
 * the file name and line number so that a failed check can say where it happened. parseEvent then
 * reads device and verb and builds the event through the InputEvent factories. The words are views
 * into the script text, so the text must stay alive until the parse ends; the resulting events own
 * their strings.
 */
#include "engine/input/input_script.h"

#include <charconv>
#include <cmath>

#include "engine/assets/atomic_file.h"
#include "engine/input/gamepads.h"

namespace engine {

// The base class is initialised before the members, so the message is built from file before file_
// moves it away.
InputScriptError::InputScriptError(std::string file, int line, const std::string& reason)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + reason), file_(std::move(file)), line_(line) {}

namespace {

// Returns views into line, not copies. A carriage return counts as a blank, so files with CRLF
// line ends parse the same; a blank line gives an empty list.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    // i equals j only when trailing blanks ran to the end of the line, so no empty word is ever
    // stored.
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// The words from index `from` joined by single spaces (key and pad names may hold spaces).
std::string rest(const std::vector<std::string_view>& w, std::size_t from) {
  std::string s;
  for (std::size_t i = from; i < w.size(); ++i) {
    if (!s.empty()) s += ' ';
    s += w[i];
  }
  return s;
}

// The words of one line with checks that throw on failure. It keeps the file name by reference, so
// that string must outlive it. word() and the converters do not check the index: call need() or
// test size() first.
class LineParser {
 public:
  LineParser(const std::string& file, int line, std::vector<std::string_view> w)
      : file_(file), line_(line), w_(std::move(w)) {}

  [[noreturn]] void fail(const std::string& reason) const { throw InputScriptError(file_, line_, reason); }

  // The count is exact and includes the frame word, so "<frame> mouse move <x> <y>" needs 5;
  // surplus words fail as well as missing ones.
  void need(std::size_t n, const char* form) const {
    if (w_.size() != n) fail(std::string("expected \"") + form + "\"");
  }
  std::string_view word(std::size_t i) const { return w_[i]; }
  std::size_t size() const { return w_.size(); }

  // Both bounds are inclusive. from_chars must consume the whole word: "12x" stops at the x and
  // fails, as does a leading plus sign. A value too large for long long also ends in the "whole
  // number" message, not the range one.
  long long integer(std::size_t i, long long lo, long long hi, const char* what) const {
    long long v = 0;
    std::string_view s = w_[i];
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) fail(std::string(what) + " must be a whole number, not '" + std::string(s) + "'");
    if (v < lo || v > hi)
      fail(std::string(what) + " " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    return v;
  }
  float number(std::size_t i, const char* what) const {
    std::string s(w_[i]);
    std::size_t used = 0;
    float v = 0.0f;
    try {
      v = std::stof(s, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    // stof stops at the first character it cannot use: "1.5x" gives used 3 against a size of 4 and
    // fails. After an exception used is 0, which never matches since words are not empty. stof
    // also accepts "inf" and "nan", hence the finite test.
    if (used != s.size() || !std::isfinite(v)) fail(std::string(what) + " must be a number, not '" + s + "'");
    return v;
  }
  bool upDown(std::size_t i) const {
    if (w_[i] == "down") return true;
    if (w_[i] == "up") return false;
    fail("expected down or up, not '" + std::string(w_[i]) + "'");
  }
  const std::vector<std::string_view>& all() const { return w_; }

 private:
  const std::string& file_;
  int line_;
  std::vector<std::string_view> w_;
};

// Expects at least two words, with the frame in word 0 already read by the caller. Each path
// returns an event or ends in fail(), which never returns.
InputEvent parseEvent(const LineParser& p) {
  const std::string_view device = p.word(1);
  // Words are never empty, so an empty verb can stand for a missing one.
  const std::string_view verb = p.size() > 2 ? p.word(2) : std::string_view();
  if (verb.empty()) p.fail("missing event after '" + std::string(device) + "'");
  if (device == "key") {
    if (verb != "down" && verb != "up") p.fail("key events are down or up, not '" + std::string(verb) + "'");
    // A minimum instead of need(), because key names may hold spaces: "10 key down Left Ctrl" has
    // five words, and rest() joins those from index 3 into "Left Ctrl".
    if (p.size() < 4) p.fail("expected \"<frame> key down|up <key name>\"");
    const std::string name = rest(p.all(), 3);
    auto key = keyFromName(name);
    if (!key) p.fail("unknown key '" + name + "'");
    return verb == "down" ? InputEvent::keyDown(*key) : InputEvent::keyUp(*key);
  }
  if (device == "mouse") {
    if (verb == "move") {
      p.need(5, "<frame> mouse move <x> <y>");
      return InputEvent::mouseMove({p.number(3, "x"), p.number(4, "y")});
    }
    if (verb == "down" || verb == "up") {
      p.need(4, "<frame> mouse down|up <button>");
      return InputEvent::mouseButton(static_cast<int>(p.integer(3, 0, 2, "mouse button")), verb == "down");
    }
    if (verb == "wheel") {
      p.need(5, "<frame> mouse wheel <dx> <dy>");
      return InputEvent::wheel({p.number(3, "dx"), p.number(4, "dy")});
    }
    p.fail("mouse events are move, down, up or wheel, not '" + std::string(verb) + "'");
  }
  if (device == "touch") {
    if (verb == "begin" || verb == "move") {
      p.need(6, "<frame> touch begin|move <finger> <x> <y>");
      // The upper bound keeps the value well inside int, so the cast loses nothing.
      const int finger = static_cast<int>(p.integer(3, 0, 1'000'000, "finger"));
      const Vec2 pos{p.number(4, "x"), p.number(5, "y")};
      return verb == "begin" ? InputEvent::touchBegin(finger, pos) : InputEvent::touchMove(finger, pos);
    }
    if (verb == "end" || verb == "cancel") {
      p.need(4, "<frame> touch end|cancel <finger>");
      InputEvent e = InputEvent::touchEnd(static_cast<int>(p.integer(3, 0, 1'000'000, "finger")));
      // Cancel has no factory of its own; it carries the same finger id as an end, so only the
      // kind is changed.
      if (verb == "cancel") e.kind = InputEventKind::TouchCancel;
      return e;
    }
    p.fail("touch events are begin, move, end or cancel, not '" + std::string(verb) + "'");
  }
  if (device == "pad") {
    if (p.size() < 4) p.fail("missing pad slot");
    // Every pad verb has its slot in the same place, so it is read once here, before the verb is
    // known to be valid.
    const int slot = static_cast<int>(p.integer(3, 0, Gamepads::kMaxGamepads - 1, "pad slot"));
    // The name is optional and may hold spaces; runs of blanks inside it shrink to one.
    if (verb == "connect") return InputEvent::padConnect(slot, p.size() > 4 ? rest(p.all(), 4) : "Scripted Controller");
    if (verb == "disconnect") {
      p.need(4, "<frame> pad disconnect <slot>");
      return InputEvent::padDisconnect(slot);
    }
    if (verb == "axis") {
      p.need(6, "<frame> pad axis <slot> <axis> <value>");
      auto axis = enumParse<GamepadAxis>(p.word(4), true);
      if (!axis) p.fail("unknown pad axis '" + std::string(p.word(4)) + "'");
      const float v = p.number(5, "axis value");
      if (v < -1.0f || v > 1.0f) p.fail("axis value must lie in -1..1");
      return InputEvent::padAxis(slot, static_cast<int>(*axis), v);
    }
    if (verb == "down" || verb == "up") {
      p.need(5, "<frame> pad down|up <slot> <button>");
      auto button = enumParse<GamepadButton>(p.word(4), true);
      if (!button) p.fail("unknown pad button '" + std::string(p.word(4)) + "'");
      return InputEvent::padButton(slot, static_cast<int>(*button), verb == "down");
    }
    p.fail("pad events are connect, disconnect, axis, down or up, not '" + std::string(verb) + "'");
  }
  p.fail("unknown device '" + std::string(device) + "' (key, mouse, touch or pad)");
}

}  // namespace

// The result is ordered by frame, with events of one frame in the order of their lines.
std::vector<ScriptedInput::Timed> parseInputScript(std::string_view text, const std::string& file) {
  std::vector<ScriptedInput::Timed> out;
  int lineNo = 0;
  std::int64_t lastFrame = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    // The last line may lack a newline; it then runs to the end of the text.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // The cut is made wherever the '#' stands, so a key or pad name in a script cannot contain
    // one.
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    auto w = words(line);
    if (w.empty()) {
      if (end == text.size()) break;
      continue;
    }
    LineParser p(file, lineNo, std::move(w));
    if (p.size() < 2) p.fail("expected \"<frame> <device> <event> ...\"");
    const std::int64_t frame = p.integer(0, 1, 1'000'000'000, "frame");
    // Equal frames are allowed, so several events can share one: 10, 10, 12 passes, while 12
    // followed by 10 fails.
    if (frame < lastFrame) p.fail("frame " + std::to_string(frame) + " comes before frame " + std::to_string(lastFrame));
    lastFrame = frame;
    out.push_back({frame, parseEvent(p)});
    if (end == text.size()) break;
  }
  return out;
}

std::vector<ScriptedInput::Timed> loadInputScript(const std::string& path) {
  std::string why;
  const std::optional<std::string> text = readWholeFile(path, &why, kMaxTextFileBytes);
  if (!text) throw InputScriptError(path, 0, "cannot be read (" + why + ")");
  // text lives until the parse returns, as the word views require.
  return parseInputScript(*text, path);
}

}  // namespace engine
