// The foldable panel of one listed component: header, field and property rows, method blocks
// and custom content, measured and drawn with the layout cursor.
#include <algorithm>
#include <cmath>

#include "core/debug/cheat_menu/cheat_gui.h"
#include "core/debug/cheat_menu/string_object_converter.h"
#include "engine/core/scene_object.h"
#include "engine/gui/gui.h"

namespace Vt::Essentials::CheatGui {

namespace gui = engine::gui;

namespace {

// Text without a newline counts as 1 and "a\nb" as 2, so even an empty value keeps a row of its
// own.
int lineCount(const std::string& text) { return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// An empty string is blank too, because all_of holds for an empty range; HeaderText relies on
// that.
bool isBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// Static members take no object.
engine::Object* target(CheatableComponent& c) { return c.component.get(); }

}  // namespace

// Built from names rather than addresses: object "Player" with type "Game.Health" gives
// "Player.Game.Health". A dead component yields an empty object name, so its key starts with the
// dot.
std::string CheatGui::FoldKey(const CheatableComponent& component) {
  engine::Component* c = component.component.get();
  const std::string objectName = c ? c->sceneObject().name() : std::string();
  return objectName + "." + component.type->fullName;
}

// With title "Player" and type "Game.Health", a folded header reads "+ Player (Game.Health)"; a
// missing or blank title leaves "+ Game.Health".
std::string CheatGui::HeaderText(const CheatableComponent& component, bool foldedOut) {
  const std::string& full = component.type->fullName;
  const bool plain = !component.componentTitle || isBlank(*component.componentTitle);
  const std::string title = plain ? full : *component.componentTitle + " (" + full + ")";
  return (foldedOut ? " - " : "+ ") + title;
}

std::string CheatGui::GetBeautifiedTypeName(std::type_index type) { return StringObjectConverter::ShortTypeName(type); }

// Measured with empty text, as DrawHeader allocates it, so a long title never changes the height.
float CheatGui::GetHeaderHeight() const { return _componentBackground.calcHeight("", 1.0f); }

Cursor CheatGui::DrawHeader(Cursor cursor, CheatableComponent& component, const std::string& key, bool foldedOut) {
  const std::string text = HeaderText(component, foldedOut);
  const engine::Rect r = cursor.Allocate(_componentBackground, "");
  // The new state is only stored here. DrawComponent goes on with the value it read before, so a
  // click unfolds or folds the body on the next pass.
  foldedOutComponents_[key] = gui::toggle(r, foldedOut, text, _componentBackground);
  return cursor;
}

// Draws the header and, if unfolded, the body, and returns the cursor below both.
// GetComponentHeight adds up the same parts, so a row or gap added here must be added there as
// well.
Cursor CheatGui::DrawComponent(Cursor cursor, CheatableComponent& component) {
  if (!component.component) return cursor;  // destroyed while listed
  const std::string key = FoldKey(component);
  // A component seen for the first time starts folded; try_emplace leaves an existing state
  // untouched.
  const bool foldedOut = foldedOutComponents_.try_emplace(key, false).first->second;
  cursor = DrawHeader(cursor, component, key, foldedOut);
  if (foldedOut) {
    // The box has to be drawn before the rows to lie behind them, when their total height is not
    // yet known. It therefore uses the bottom stored by the previous draw and lags one pass behind
    // a change in size.
    gui::box(engine::Rect{cursor.x, cursor.y, cursor.width, component.cachedBottom - cursor.y}, "",
             _componentBackground);
    // Insets the rows by 5 on both sides: a body 400 wide at x 0 has rows from 5 to 395. The inset
    // is taken back after the last row so that the caller's next component starts in the original
    // column.
    cursor.x += 5;
    cursor.width -= 10;
    for (DisplayableField& f : component.fields) cursor = DrawField(cursor, component, f);
    for (DisplayableProperty& p : component.properties) cursor = DrawProperty(cursor, component, p);
    if (!component.fields.empty() || !component.properties.empty()) cursor.Allocate(boxSpacing());
    for (InvokableMethod& m : component.methods) cursor = DrawMethod(cursor, component, m);
    for (const CustomContent& c : component.customContents)
      cursor = CallCustomContentFunction(component, c, cursor, true);
    cursor.x -= 5;
    cursor.width += 10;
  }
  // Taken before the gap between components, so the box ends at the last row. While folded this is
  // the header's bottom, which gives the box no height on the first unfolded pass if nothing
  // moved.
  component.cachedBottom = cursor.y;
  cursor.Allocate(SPACE_INBETWEEN_COMPONENTS());
  return cursor;
}

// Besides measuring, this refreshes the value texts and widens cachedMaxPropertyWidth, which
// DrawField and DrawProperty use for their columns, so it has to run before DrawComponent. A
// component without a stored fold state counts as folded.
float CheatGui::GetComponentHeight(CheatableComponent& component) {
  if (!component.component) return 0.0f;
  float h = GetHeaderHeight();
  auto it = foldedOutComponents_.find(FoldKey(component));
  if (it != foldedOutComponents_.end() && it->second) {
    for (DisplayableField& f : component.fields) h += GetFieldHeight(component, f);
    for (DisplayableProperty& p : component.properties) h += GetPropertyHeight(component, p);
    if (!component.fields.empty() || !component.properties.empty()) h += boxSpacing();
    for (const InvokableMethod& m : component.methods) h += GetMethodHeight(m);
    for (const CustomContent& c : component.customContents) h += GetCustomContentHeight(component, c);
  }
  return h + SPACE_INBETWEEN_COMPONENTS();
}

// Reads the live value, since its line breaks decide the height: with a lineHeight of 30, a
// two-line value takes (30 - 3) * 2 = 54. The name column only ever widens here, and fields and
// properties share it.
float CheatGui::GetFieldHeight(CheatableComponent& component, DisplayableField& field) {
  field.returnValueOfLastCall = StringObjectConverter::ConvertObject(field.field->get(target(component)));
  component.cachedMaxPropertyWidth = std::max(component.cachedMaxPropertyWidth,
                                              std::ceil(propertyHeaderStyle.calcSize(field.field->name).x));
  return (lineHeight() - 3.0f) * static_cast<float>(lineCount(field.returnValueOfLastCall));
}

// Runs the property's getter, as DrawProperty does again, so a getter with side effects has them
// on measuring as well as on drawing.
float CheatGui::GetPropertyHeight(CheatableComponent& component, DisplayableProperty& property) {
  property.returnValueOfLastCall = StringObjectConverter::ConvertObject(property.property->get(target(component)));
  component.cachedMaxPropertyWidth = std::max(component.cachedMaxPropertyWidth,
                                              std::ceil(propertyHeaderStyle.calcSize(property.property->name).x));
  return (lineHeight() - 3.0f) * static_cast<float>(lineCount(property.returnValueOfLastCall));
}

// Uses only the argument count and the return flag and invokes nothing. Two arguments and a result
// give button, gap, two lines, result row and gap; a method with neither gives just button and
// gap.
float CheatGui::GetMethodHeight(const InvokableMethod& method) const {
  float h = buttonHeight() + boxSpacing() + lineHeight() * static_cast<float>(method.arguments.size());
  if (method.hasReturnType) h += returnValueStyle.calcHeight("", 0.0f);
  if (!method.arguments.empty() || method.hasReturnType) h += boxSpacing();
  return h;
}

// Measures by running the content method itself from an all-zero cursor, so the returned y is the
// height. The width is zero as well, so a height that depends on the width comes out differently
// here than when drawn.
float CheatGui::GetCustomContentHeight(CheatableComponent& component, const CustomContent& content) {
  return CallCustomContentFunction(component, content, Cursor{0, 0, 0}, false).y;
}

// The final cast throws for any result other than a Cursor; CustomContent::TryConstruct keeps such
// methods out of the list. A method that takes only the cursor cannot tell measuring from drawing.
Cursor CheatGui::CallCustomContentFunction(CheatableComponent& component, const CustomContent& content,
                                           Cursor cursor, bool isRenderPass) {
  std::vector<std::any> args;
  args.emplace_back(cursor);
  if (content.methodInfo->paramTypes.size() >= 2) args.emplace_back(isRenderPass);
  const std::any result = content.methodInfo->invoke(target(component), args);
  return std::any_cast<Cursor>(result);
}

// Lays out name, value, edit box and Set button in columns of equal width with gaps of 10. With a
// name column of 120 in a row 800 wide, they start at 0, 130, 260 and 390.
Cursor CheatGui::DrawField(Cursor cursor, CheatableComponent& component, DisplayableField& field) {
  const std::string text = StringObjectConverter::ConvertObject(field.field->get(target(component)));
  field.returnValueOfLastCall = text;
  const float L = lineHeight();
  const float rowHeight = (L - 3.0f) * static_cast<float>(lineCount(text));
  engine::Rect R{cursor.x, cursor.y, cursor.width, rowHeight};
  // The cap keeps a long name from taking the whole row: in a width of 400 the column stops at
  // 300.
  const float lw = std::min(component.cachedMaxPropertyWidth, 0.75f * cursor.width);
  gui::label(engine::Rect{R.x, R.y, lw, R.height}, field.field->name, propertyHeaderStyle);
  R.x += lw + 10;
  R.width = lw;
  // Both are needed: the marker must allow writing and the member itself must be able to take a
  // value.
  const bool writable = field.attribute.isWritable && field.field->canWrite();
  if (field.type == typeid(bool)) {
    gui::setEnabled(writable);
    const bool current = text == "True";
    const bool now = gui::toggle(engine::Rect{R.x, R.y - 3, R.width, R.height}, current, "", toggleStyle);
    // Writes only when the toggle has changed; otherwise every pass would write the value back.
    // Enabling is restored afterwards so that a read-only row does not disable the controls after
    // it.
    if (writable && now != current) field.field->set(target(component), std::any(now));
    gui::setEnabled(true);
  } else {
    gui::label(R, text, propertyStyle);
    if (writable) {
      R.x += lw + 10;
      // The typed text stays in writeValue between passes and reaches the member only through Set.
      // Strings get the multi-line editor.
      field.writeValue = field.type == typeid(std::string)
                             ? gui::textArea(R, field.writeValue, argumentTextInputStyle)
                             : gui::textField(R, field.writeValue, argumentTextInputStyle);
      R.x += lw + 10;
      if (gui::button(R, "Set", gui::skin().button))
        field.field->set(target(component), StringObjectConverter::ConvertString(field.writeValue, field.type));
    }
  }
  cursor.y += rowHeight;
  return cursor;
}

// Works like DrawField, except that the edit box follows the width of the value text instead of a
// fixed column.
Cursor CheatGui::DrawProperty(Cursor cursor, CheatableComponent& component, DisplayableProperty& property) {
  const std::string text = StringObjectConverter::ConvertObject(property.property->get(target(component)));
  property.returnValueOfLastCall = text;
  const float L = lineHeight();
  engine::Rect R{cursor.x, cursor.y, cursor.width, (L - 3.0f) * static_cast<float>(lineCount(text))};
  const float lw = std::min(component.cachedMaxPropertyWidth, 0.75f * cursor.width);
  gui::label(engine::Rect{R.x, R.y, lw, R.height}, property.property->name, propertyHeaderStyle);
  R.x += lw + 10;
  R.width = lw;
  const bool writable = property.attribute.isWritable && property.property->canWrite();
  if (property.type == typeid(bool)) {
    gui::setEnabled(writable);
    const bool current = text == "True";
    const bool now = gui::toggle(engine::Rect{R.x, R.y - 3, R.width, R.height}, current, "", toggleStyle);
    if (writable && now != current) property.property->set(target(component), std::any(now));
    gui::setEnabled(true);
  } else {
    gui::label(R, text, propertyStyle);
    if (writable) {
      // For a value text 80 wide, the edit box starts 90 to the right of the value and the Set
      // button 300, each 200 wide.
      const engine::Rect edit{R.x + propertyStyle.calcSize(text).x + 10, R.y, 200, R.height};
      property.writeValue = property.type == typeid(std::string)
                                ? gui::textArea(edit, property.writeValue, argumentTextInputStyle)
                                : gui::textField(edit, property.writeValue, argumentTextInputStyle);
      const engine::Rect set{edit.x + 210, R.y, 200, R.height};
      if (gui::button(set, "Set", gui::skin().button))
        property.property->set(target(component),
                               StringObjectConverter::ConvertString(property.writeValue, property.type));
    }
  }
  // Drawn one line taller per line than measured, as the layout has always done.
  cursor.y += L * static_cast<float>(lineCount(text));
  return cursor;
}

// Drops characters from the end until label and gap fit: in a row 400 wide the limit is 300. In a
// very narrow row the label may end up empty, and the width is then whatever the empty label and
// the gap measure.
std::string CheatGui::FittedArgumentLabel(const InvokableMethodArgument& argument, float rowWidth,
                                          float* labelWidth) const {
  std::string label = argument.argumentName + "[" + GetBeautifiedTypeName(argument.argumentType) + "]";
  auto measure = [&] { return std::ceil(labelStyle.calcSize(label).x) + static_cast<float>(argumentTextFieldSpacing()); };
  float lw = measure();
  while (0.75f * rowWidth < lw && !label.empty()) {
    label.pop_back();
    lw = measure();
  }
  if (labelWidth) *labelWidth = lw;
  return label;
}

Cursor CheatGui::DrawMethod(Cursor cursor, CheatableComponent& component, InvokableMethod& method) {
  const std::string& name = method.methodInfo->name;
  // A name wider than the row is aligned right so that its end stays visible. The style is shared
  // by all method buttons, so the alignment is set again for each one.
  buttonStyle.alignment = buttonStyle.calcSize(name).x > cursor.width ? engine::TextAnchor::MiddleRight
                                                                       : engine::TextAnchor::MiddleCenter;
  if (gui::button(cursor.Allocate(buttonHeight()), name, buttonStyle)) {
    // Arguments are converted only on a click and before the call, so text that fails to convert
    // throws before the method runs. The result text then stays on show until a later click
    // replaces it.
    std::vector<std::any> args = method.Arguments();
    const std::any result = method.methodInfo->invoke(target(component), args);
    if (method.hasReturnType) method.returnValueOfLastCall = StringObjectConverter::ConvertObject(result);
  }
  // Allocated even without arguments, matching the fixed gap in GetMethodHeight.
  cursor.Allocate(boxSpacing());
  for (InvokableMethodArgument& a : method.arguments) {
    const engine::Rect R = cursor.Allocate(lineHeight());
    float lw = 0;
    const std::string label = FittedArgumentLabel(a, R.width, &lw);
    gui::label(engine::Rect{R.x, R.y, lw, R.height}, label, labelStyle);
    // Registered enums and bool get their own controls; every other type falls through to the text
    // field.
    if (CheatEnumTypes::find(a.argumentType))
      DrawEnumArgument(a, R, lw);
    else if (a.argumentType == typeid(bool))
      DrawBoolArgument(a, R, lw);
    else
      DrawArgument(a, R, lw);
  }
  if (method.hasReturnType) {
    const std::string& v = method.returnValueOfLastCall;
    const std::string typeName = GetBeautifiedTypeName(method.returnType);
    // An empty text stands both for a method not yet called and for a result that converts to
    // nothing, so both show "Returns:".
    const std::string header = v.empty() ? "Returns: " + typeName : "Returned(" + typeName + "): ";
    const float hw = returnValueStyle.calcSize(header).x;
    const engine::Rect R = cursor.Allocate(returnValueStyle, "");
    gui::label(engine::Rect{R.x, R.y, hw, R.height}, header, returnValueHeaderStyle);
    gui::label(engine::Rect{R.x + hw, R.y, R.width - hw, R.height}, v, returnValueStyle);
  }
  if (!method.arguments.empty() || method.hasReturnType) cursor.Allocate(boxSpacing());
  return cursor;
}

// Keeps the raw text unconverted, so half-typed input such as "-" is accepted until the method's
// button is pressed.
void CheatGui::DrawArgument(InvokableMethodArgument& argument, const engine::Rect& R, float lw) {
  argument.argumentString =
      gui::textField(engine::Rect{R.x + lw, R.y, R.width - lw, R.height}, argument.argumentString, argumentTextInputStyle);
}

// The state lives in argumentString as "true" or "false". Any other text shows as off and stays as
// it is until the toggle is clicked. The width of the enum row's button is left free on the right.
void CheatGui::DrawBoolArgument(InvokableMethodArgument& argument, const engine::Rect& R, float lw) {
  const float bw = nextEnumValueButtonWidth();
  const bool on = argument.argumentString == "true";
  const bool now = gui::toggle(engine::Rect{R.x + lw, R.y, R.width - lw - bw, R.height}, on, "", gui::skin().toggle);
  if (now != on) argument.argumentString = now ? "true" : "false";
}

// Shows the current name with a ">" button at the row's right edge that steps to the next one and
// wraps: with three names, index 2 goes to (2 + 1) % 3 = 0.
void CheatGui::DrawEnumArgument(InvokableMethodArgument& argument, const engine::Rect& R, float lw) {
  const CheatEnumInfo* e = CheatEnumTypes::find(argument.argumentType);
  const float bw = nextEnumValueButtonWidth();
  gui::label(engine::Rect{R.x + lw, R.y, R.width - lw - bw, R.height}, argument.argumentString, argumentTextInputStyle);
  const bool next = gui::button(engine::Rect{R.x + lw + R.width - lw - bw, R.y, bw, R.height}, ">", gui::skin().button);
  // Also protects the modulo below from an empty name list.
  if (!e || e->names.empty()) return;
  // Text that matches no name falls back to index 0, so the first name is written into the
  // argument even without a click.
  std::size_t index = 0;
  for (std::size_t i = 0; i < e->names.size(); ++i)
    if (e->names[i] == argument.argumentString) {
      index = i;
      break;
    }
  if (next) index = (index + 1) % e->names.size();
  argument.argumentString = e->names[index];
}

}  // namespace Vt::Essentials::CheatGui
