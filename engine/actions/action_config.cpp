/*
 * Reads the input configuration from JSON into an ActionConfig and stops at the first fault with
 * an ActionConfigError that names file and line. load() fetches the text and parse() walks it
 * section by section, while Reader does the type and range checks. The order of sections matters:
 * map elements are resolved against the actions and custom controllers read before them, whatever
 * their order in the file. The path of the current value is carried along as a JSON pointer, from
 * which a fault finds its line.
 */
#include "engine/actions/action_config.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/assets/atomic_file.h"
#include "engine/assets/json_text.h"

#include "engine/actions/json_lines.h"
#include "engine/input/gamepads.h"
#include "engine/input/key.h"

namespace engine::actions {

using nlohmann::json;

// The base class is built first, so the message is made from `file` before `file` is moved into
// its field.
ActionConfigError::ActionConfigError(std::string file, int line, const std::string& reason)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + reason), file_(std::move(file)), line_(line) {}

namespace {

// Checked access to JSON values. `at` is the JSON pointer of the value or its parent, such as
// "/maps/2/elements/0". The file name and text are only referred to, so both must outlive the
// reader.
class Reader {
 public:
  Reader(const std::string& file, std::string_view text) : file_(file), text_(text) {}

  // The lines are only scanned for when a fault is reported: a good file is read once.
  [[noreturn]] void fail(const std::string& pointer, const std::string& reason) const {
    throw ActionConfigError(file_, JsonLines(text_).lineOf(pointer),
                            reason + (pointer.empty() ? "" : " (at " + pointer + ")"));
  }
  const json& member(const json& obj, const std::string& at, const char* key) const {
    auto it = obj.find(key);
    // A missing member has no line of its own, so the fault points at the object that lacks it.
    if (it == obj.end()) fail(at, std::string("missing \"") + key + "\"");
    return *it;
  }
  std::string string(const json& v, const std::string& at) const {
    if (!v.is_string()) fail(at, "expected a text");
    return v.get<std::string>();
  }
  // The fallback stands in for an absent member only; one that is present with the wrong type,
  // null included, is a fault.
  std::string stringOr(const json& obj, const std::string& at, const char* key, const char* fallback) const {
    auto it = obj.find(key);
    return it == obj.end() ? std::string(fallback) : string(*it, at + "/" + key);
  }
  bool boolOr(const json& obj, const std::string& at, const char* key, bool fallback) const {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_boolean()) fail(at + "/" + key, "expected true or false");
    return it->get<bool>();
  }
  // Both bounds belong to the range. The fallback is returned unchecked, so callers must pass one
  // that fits.
  double numberOr(const json& obj, const std::string& at, const char* key, double fallback, double lo, double hi) const {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_number()) fail(at + "/" + key, "expected a number");
    const double v = it->get<double>();
    if (v < lo || v > hi) fail(at + "/" + key, "must lie in " + std::to_string(lo) + ".." + std::to_string(hi));
    return v;
  }
  const json& array(const json& obj, const std::string& at, const char* key) const {
    // Static, because the caller gets a reference that has to outlive this call.
    static const json kEmpty = json::array();
    auto it = obj.find(key);
    if (it == obj.end()) return kEmpty;
    if (!it->is_array()) fail(at + "/" + key, std::string("\"") + key + "\" must be a list");
    return *it;
  }
  template <class E>
  E enumValue(const json& v, const std::string& at, const char* what) const {
    auto e = enumParse<E>(string(v, at), true);
    if (!e) fail(at, std::string("unknown ") + what + " '" + v.get<std::string>() + "'");
    return *e;
  }

 private:
  const std::string& file_;
  std::string_view text_;
};

// Exact, case-sensitive match, or -1 if there is none. It serves both to resolve map elements and
// to find duplicate action names.
int actionIdOf(const ActionConfig& c, const std::string& name) {
  for (const auto& a : c.actions)
    if (a.name == name) return a.id;
  return -1;
}

// Builds one binding from its JSON object. `c` must already hold the actions, and `custom` must be
// set when `kind` is Custom, since its button and axis counts bound the index.
MapElement readElement(const Reader& r, const json& j, const std::string& at, ControllerKind kind,
                       const ActionConfig& c, const CustomControllerDef* custom) {
  if (!j.is_object()) r.fail(at, "a map element must be an object");
  MapElement e;
  // The name is turned into an id here, so a misspelt action is refused at load time and not left
  // as a dead binding.
  const std::string action = r.string(r.member(j, at, "action"), at + "/action");
  e.actionId = actionIdOf(c, action);
  if (e.actionId < 0) r.fail(at + "/action", "unknown action '" + action + "'");
  e.invert = r.boolOr(j, at, "invert", false);
  e.enabled = true;
  if (auto it = j.find("contribution"); it != j.end())
    e.contribution = r.enumValue<AxisContribution>(*it, at + "/contribution", "contribution");

  const bool hasKey = j.contains("key"), hasButton = j.contains("button"), hasAxis = j.contains("axis");
  // Adding the three flags refuses an element with no source as well as one with two, such as a
  // "key" next to a "button".
  if (static_cast<int>(hasKey) + static_cast<int>(hasButton) + static_cast<int>(hasAxis) != 1)
    r.fail(at, "an element names exactly one of \"key\", \"button\" or \"axis\"");
  if (hasKey) {
    if (kind != ControllerKind::Keyboard) r.fail(at + "/key", "\"key\" belongs in a Keyboard map");
    const std::string name = r.string(j["key"], at + "/key");
    auto key = keyFromName(name);
    if (!key) r.fail(at + "/key", "unknown key '" + name + "'");
    // A key is stored as a button whose element id is the number of the Key value;
    // ActionInput::readElement casts it back.
    e.kind = ElementKind::Button;
    e.elementId = static_cast<int>(*key);
    return e;
  }
  const std::string field = hasButton ? "button" : "axis";
  const std::string fat = at + "/" + field;
  const json& v = j[field];
  e.kind = hasButton ? ElementKind::Button : ElementKind::Axis;
  // "key" has returned by now, so a Keyboard map that gets here names a button or an axis.
  if (kind == ControllerKind::Keyboard) r.fail(fat, "a Keyboard map binds keys (\"key\")");
  // Checks an index against `count`, where the last valid one is count - 1. A count of 0 refuses
  // any index, as for a custom controller declared without axes.
  auto indexIn = [&](int count, const char* what) {
    if (!v.is_number_integer()) r.fail(fat, std::string("expected a ") + what + " number");
    // Read wide: a number past an int must not wrap into the range.
    const std::int64_t i = v.is_number_unsigned() && v.get<std::uint64_t>() > INT64_MAX ? INT64_MAX : v.get<std::int64_t>();
    // Compared while still 64 bits wide: cut to an int first, 4294967296 would turn into 0 and
    // pass.
    if (i < 0 || i >= count) r.fail(fat, std::string(what) + " " + std::to_string(i) + " is outside 0.." + std::to_string(count - 1));
    return static_cast<int>(i);
  };
  switch (kind) {
    case ControllerKind::Mouse:
      if (hasButton) {
        e.elementId = indexIn(3, "mouse button");
      } else if (v.is_string()) {
        // Mouse axes go by name or by number; "Wheel" is a second name for WheelY.
        const std::string n = v.get<std::string>();
        if (n == "X") e.elementId = static_cast<int>(MouseAxis::X);
        else if (n == "Y") e.elementId = static_cast<int>(MouseAxis::Y);
        else if (n == "WheelX") e.elementId = static_cast<int>(MouseAxis::WheelX);
        else if (n == "WheelY" || n == "Wheel") e.elementId = static_cast<int>(MouseAxis::WheelY);
        else r.fail(fat, "unknown mouse axis '" + n + "' (X, Y, WheelX, WheelY)");
      } else {
        // The number is stored as it stands and later cast to MouseAxis, so these indices follow
        // the order of that enum.
        e.elementId = indexIn(4, "mouse axis");
      }
      break;
    case ControllerKind::Joystick:
      if (v.is_string()) {
        e.elementId = hasButton ? static_cast<int>(r.enumValue<GamepadButton>(v, fat, "controller button"))
                                : static_cast<int>(r.enumValue<GamepadAxis>(v, fat, "controller axis"));
      } else {
        // Numbers are bounded by the gamepad's own limits, names by the enum.
        e.elementId = indexIn(hasButton ? Gamepad::kButtons : Gamepad::kAxes, hasButton ? "controller button" : "controller axis");
      }
      break;
    case ControllerKind::Custom:
      e.elementId = indexIn(hasButton ? custom->buttons : custom->axes, hasButton ? "button" : "axis");
      break;
    // Refused above; the case is here so that the switch names each controller kind.
    case ControllerKind::Keyboard:
      break;
  }
  return e;
}

}  // namespace

ActionConfig ActionConfig::parse(std::string_view text, const std::string& file) {
  json root;
  if (const std::optional<JsonFault> fault = parseJson(text, root)) {
    std::string what = fault->reason;
    // Drops what the JSON library puts in front of "syntax error", since file and line are added
    // by the exception.
    if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
    // Thrown directly because there is no parsed document yet to point into; the line comes from
    // the parser.
    throw ActionConfigError(file, fault->line, "not valid JSON: " + what);
  }
  const Reader r(file, text);
  if (!root.is_object()) r.fail("", "the file must hold one JSON object");

  ActionConfig c;
  c.doublePressWindow = r.numberOr(root, "", "doublePressWindow", 0.3, 0.0, 5.0);
  // The upper bound stays below 1, so a fully pushed stick still gets past the dead zone.
  c.joystickDeadZone = static_cast<float>(r.numberOr(root, "", "joystickDeadZone", 0.15, 0.0, 0.95));

  const json& actions = r.array(root, "", "actions");
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const std::string at = "/actions/" + std::to_string(i);
    if (!actions[i].is_object()) r.fail(at, "an action must be an object");
    Action a;
    // The id is the index in the list. ActionInput::action() and the per-action states rely on
    // this, so entries must not be skipped or reordered.
    a.id = static_cast<int>(c.actions.size());
    a.name = r.string(r.member(actions[i], at, "name"), at + "/name");
    if (a.name.empty()) r.fail(at + "/name", "an action needs a name");
    // Lookups by name stop at the first match, so a second action of the same name could not be
    // reached.
    if (actionIdOf(c, a.name) >= 0) r.fail(at + "/name", "action '" + a.name + "' is listed twice");
    if (auto it = actions[i].find("type"); it != actions[i].end())
      a.type = r.enumValue<ActionType>(*it, at + "/type", "action type");
    c.actions.push_back(std::move(a));
  }

  const json& customs = r.array(root, "", "customControllers");
  for (std::size_t i = 0; i < customs.size(); ++i) {
    const std::string at = "/customControllers/" + std::to_string(i);
    if (!customs[i].is_object()) r.fail(at, "a custom controller must be an object");
    CustomControllerDef d;
    d.tag = r.string(r.member(customs[i], at, "tag"), at + "/tag");
    // Without a name the controller is called by its tag.
    d.name = r.stringOr(customs[i], at, "name", d.tag.c_str());
    d.buttons = static_cast<int>(r.numberOr(customs[i], at, "buttons", 0, 0, 64));
    d.axes = static_cast<int>(r.numberOr(customs[i], at, "axes", 0, 0, 64));
    // Maps find their controller by tag alone, so a tag must be unique.
    for (const auto& o : c.customControllers)
      if (o.tag == d.tag) r.fail(at + "/tag", "custom controller tag '" + d.tag + "' is listed twice");
    c.customControllers.push_back(std::move(d));
  }

  const json& maps = r.array(root, "", "maps");
  for (std::size_t i = 0; i < maps.size(); ++i) {
    const std::string at = "/maps/" + std::to_string(i);
    const json& m = maps[i];
    if (!m.is_object()) r.fail(at, "a map must be an object");
    MapTemplate t;
    t.map.controllerKind = r.enumValue<ControllerKind>(r.member(m, at, "controller"), at + "/controller", "controller");
    t.map.category = r.stringOr(m, at, "category", "Default");
    t.map.layout = r.stringOr(m, at, "layout", "Default");
    t.map.enabled = r.boolOr(m, at, "enabled", true);
    // Points into c.customControllers, which no longer grows at this stage, so the pointer stays
    // valid while the elements are read.
    const CustomControllerDef* custom = nullptr;
    if (t.map.controllerKind == ControllerKind::Custom) {
      t.customTag = r.string(r.member(m, at, "tag"), at + "/tag");
      for (const auto& d : c.customControllers)
        if (d.tag == t.customTag) custom = &d;
      if (!custom) r.fail(at + "/tag", "no custom controller with tag '" + t.customTag + "'");
    }
    // A map without "elements" is accepted and stays empty.
    const json& elements = r.array(m, at, "elements");
    for (std::size_t k = 0; k < elements.size(); ++k)
      t.map.elements.push_back(
          readElement(r, elements[k], at + "/elements/" + std::to_string(k), t.map.controllerKind, c, custom));
    c.maps.push_back(std::move(t));
  }

  const json& sets = r.array(root, "", "layoutRuleSets");
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const std::string at = "/layoutRuleSets/" + std::to_string(i);
    if (!sets[i].is_object()) r.fail(at, "a layout rule set must be an object");
    LayoutRuleSet s;
    s.tag = r.string(r.member(sets[i], at, "tag"), at + "/tag");
    // Rule sets are off unless the file enables them, whereas maps are on by default.
    s.enabled = r.boolOr(sets[i], at, "enabled", false);
    const json& rules = r.array(sets[i], at, "rules");
    for (std::size_t k = 0; k < rules.size(); ++k) {
      const std::string rat = at + "/rules/" + std::to_string(k);
      if (!rules[k].is_object()) r.fail(rat, "a layout rule must be an object");
      LayoutRule rule;
      rule.controllerKind = r.enumValue<ControllerKind>(r.member(rules[k], rat, "controller"), rat + "/controller", "controller");
      rule.layout = r.string(r.member(rules[k], rat, "layout"), rat + "/layout");
      s.rules.push_back(std::move(rule));
    }
    c.layoutRuleSets.push_back(std::move(s));
  }
  return c;
}

ActionConfig ActionConfig::load(const std::string& path) {
  std::string why;
  const std::optional<std::string> text = readWholeFile(path, &why, kMaxTextFileBytes);
  if (!text) throw ActionConfigError(path, 0, "cannot be read (" + why + ")");
  return parse(*text, path);
}

}  // namespace engine::actions
