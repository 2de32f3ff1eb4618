/*
 * Draws immediate-mode controls with absolute rectangles into the ImGui window that the current
 * GuiContext opens for a pass. A control checks the pass through inPass() and turns its rectangle
 * into screen pixels with the pass's scale and innermost scroll origin. Buttons and toggles then
 * read input from an invisible ImGui item and paint themselves on the draw list, while text
 * editing and scroll views use ImGui's own widgets. Scale, tint, enabled state, scroll stack and
 * id counter live in the pass state, so a setter affects later calls in the same pass.
 */
#include "engine/gui/gui.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/gui/gui_font.h"

namespace engine::gui {
namespace {

// Entry check for controls. Several contexts may exist, so the one in use is made ImGui's current
// context for the calls that follow.
GuiContext& inPass() {
  GuiContext* c = GuiContext::current();
  if (!c || !c->inPass()) throw InvalidOperationError("GUI controls can only be used inside the GUI pass.");
  c->openFrame();
  ImGui::SetCurrentContext(c->imgui());
  return *c;
}

// Scroll origins are already absolute screen positions, so just the innermost counts. With origin
// (100, 50) and scale 2, point (10, 20) lands on (120, 90).
ImVec2 toScreen(GuiContext& c, Vec2 p) {
  const auto& ps = c.pass();
  const Vec2 o = ps.scrolls.empty() ? Vec2{0, 0} : ps.scrolls.back().origin;
  return ImVec2(o.x + p.x * ps.scale, o.y + p.y * ps.scale);
}

struct ScreenRect {
  ImVec2 min, max;
  float w() const { return max.x - min.x; }
  float h() const { return max.y - min.y; }
};

ScreenRect screenRect(GuiContext& c, const Rect& r) {
  const ImVec2 a = toScreen(c, {r.xMin(), r.yMin()});
  const float s = c.pass().scale;
  return {a, ImVec2(a.x + std::abs(r.width) * s, a.y + std::abs(r.height) * s)};
}

ImU32 toU32(GuiContext& c, Color col) {
  const auto& ps = c.pass();
  Color t = col * ps.color;
  if (!ps.enabled) t.a *= 0.5f;
  return ImGui::ColorConvertFloat4ToU32(ImVec4(t.r, t.g, t.b, t.a));
}

void drawText(GuiContext& c, const ScreenRect& rect, std::string_view text, const GuiStyle& style, Color col) {
  if (text.empty()) return;
  const float s = c.pass().scale;
  const float fontPx = style.effectiveFontSize() * s;
  if (fontPx <= 0.0f) return;
  const RectOffset& p = style.padding;
  const ScreenRect content{ImVec2(rect.min.x + p.left * s, rect.min.y + p.top * s),
                           ImVec2(rect.max.x - p.right * s, rect.max.y - p.bottom * s)};
  // Zero tells the layout not to wrap, so a wrapped text in too narrow an area asks for at least
  // one pixel.
  const float wrap = style.wordWrap ? std::max(1.0f, content.w()) : 0.0f;
  const auto lines = GuiFont::layout(text, fontPx, wrap);
  const float lh = GuiFont::lineHeight(fontPx);
  const float total = lh * static_cast<float>(lines.size());
  // The alignment value counts row by row in threes: 5 gives row 1 and column 2, middle right.
  // Centred text taller than the area starts above it and runs over at both ends.
  const int a = static_cast<int>(style.alignment);
  const int row = a / 3, column = a % 3;
  float y = content.min.y;
  if (row == 1) y += (content.h() - total) * 0.5f;
  if (row == 2) y = content.max.y - total;

  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (style.clipping) dl->PushClipRect(content.min, content.max, true);
  const ImU32 u = toU32(c, col);
  for (const auto& line : lines) {
    float x = content.min.x;
    if (column == 1) x += (content.w() - line.width) * 0.5f;
    if (column == 2) x = content.max.x - line.width;
    if (!line.text.empty())
      dl->AddText(&GuiFont::font(), fontPx, ImVec2(x, y), u, line.text.data(), line.text.data() + line.text.size());
    y += lh;
  }
  if (style.clipping) dl->PopClipRect();
}

void drawControl(GuiContext& c, const ScreenRect& rect, std::string_view text, const GuiStyle& style, bool on,
                 bool pressed) {
  const GuiStyleState& st = style.state(on, pressed);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (st.background && rect.w() > 0 && rect.h() > 0) dl->AddRectFilled(rect.min, rect.max, toU32(c, *st.background));
  // The box is as high as a text line, or the control's height less 2 pixels if that is smaller.
  // The text is not moved aside for it, so the style's left padding has to leave room.
  if (style.checkMark) {
    const float s = c.pass().scale;
    const float size = std::max(0.0f, std::min(GuiFont::lineHeight(style.effectiveFontSize() * s), rect.h() - 2.0f));
    const ImVec2 a(rect.min.x + 2.0f * s, rect.min.y + (rect.h() - size) * 0.5f);
    const ImVec2 b(a.x + size, a.y + size);
    dl->AddRectFilled(a, b, toU32(c, Color{0.1f, 0.1f, 0.1f, 1.0f}));
    dl->AddRect(a, b, toU32(c, st.textColor));
    if (on) {
      const float in = size * 0.25f;
      dl->AddRectFilled(ImVec2(a.x + in, a.y + in), ImVec2(b.x - in, b.y - in), toU32(c, st.textColor));
    }
  }
  drawText(c, rect, text, style, st.textColor);
}

// Control identity: call order within the pass plus kind and place, so a control drawn
// where another was in the last pass does not inherit its focus or press.
void pushControlId(int sequence, char kind, const Rect& r) {
  // A button at (10.4, 20.6) gets its sequence number and then "b10,21". Both levels have to come
  // off again, so popControlId() pops twice.
  ImGui::PushID(sequence);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%c%d,%d", kind, static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)));
  ImGui::PushID(buf);
}
void popControlId() {
  ImGui::PopID();
  ImGui::PopID();
}

// An invisible ImGui item over the rectangle; false (and no item) for an empty rectangle.
struct Hit {
  bool clicked = false;
  bool pressed = false;
};
Hit interact(GuiContext& c, const Rect& r, const ScreenRect& rect, char kind) {
  Hit h;
  // The number is used up even for an empty rectangle, so a control shrinking to nothing does not
  // change the ids of those after it. The early return is needed because ImGui does not accept an
  // invisible button of zero size.
  const int id = c.pass().nextId++;
  if (rect.w() <= 0.0f || rect.h() <= 0.0f) return h;
  ImGui::SetCursorScreenPos(rect.min);
  pushControlId(id, kind, r);
  ImGui::BeginDisabled(!c.pass().enabled);
  h.clicked = ImGui::InvisibleButton("##c", ImVec2(rect.w(), rect.h()));
  // Dragging off a held button shows it released, although ImGui keeps it active until the mouse
  // goes up.
  h.pressed = ImGui::IsItemActive() && ImGui::IsItemHovered();
  ImGui::EndDisabled();
  popControlId();
  return h;
}

enum class EditKind { Line, Password, Area };

// ImGui edits a copy of the text in place and the copy is returned, so the caller has to store it
// and pass it in again next pass. An empty rectangle returns the text unchanged.
std::string edit(const Rect& r, std::string_view text, const GuiStyle& style, EditKind kind) {
  GuiContext& c = inPass();
  std::string buf(text);
  const ScreenRect rect = screenRect(c, r);
  const int id = c.pass().nextId++;
  if (rect.w() <= 0.0f || rect.h() <= 0.0f) return buf;
  const float s = c.pass().scale;
  const float fontPx = style.effectiveFontSize() * s;
  // ImGui scales text per window, as a factor of the loaded font: 16 pixels from a 32 pixel font
  // gives 0.5. It goes back to 1 below so that later items in the window are unaffected.
  ImGui::SetWindowFontScale(fontPx / GuiFont::font().FontSize);
  // Centres a single line: a height of 30 with a 20 pixel font gives 5 above and below, which also
  // makes ImGui's frame fill the rectangle.
  const float padY = kind == EditKind::Area ? style.padding.top * s : std::max(0.0f, (rect.h() - fontPx) * 0.5f);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(style.padding.left * s, padY));
  const ImU32 textCol = toU32(c, style.normal.textColor);
  const ImU32 bg = style.normal.background ? toU32(c, *style.normal.background) : IM_COL32(0, 0, 0, 0);
  const ImU32 bgActive = style.active.background ? toU32(c, *style.active.background) : bg;
  ImGui::PushStyleColor(ImGuiCol_Text, textCol);
  ImGui::PushStyleColor(ImGuiCol_FrameBg, bg);
  ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, bg);
  ImGui::PushStyleColor(ImGuiCol_FrameBgActive, bgActive);
  ImGui::SetCursorScreenPos(rect.min);
  pushControlId(id, static_cast<char>('0' + static_cast<int>(kind)), r);
  ImGui::BeginDisabled(!c.pass().enabled);
  if (kind == EditKind::Area) {
    ImGui::InputTextMultiline("##t", &buf, ImVec2(rect.w(), rect.h()));
  } else {
    ImGui::SetNextItemWidth(rect.w());
    ImGui::InputText("##t", &buf, kind == EditKind::Password ? ImGuiInputTextFlags_Password : 0);
  }
  ImGui::EndDisabled();
  popControlId();
  ImGui::PopStyleColor(4);
  ImGui::PopStyleVar();
  ImGui::SetWindowFontScale(1.0f);
  return buf;
}

}  // namespace

void label(const Rect& r, std::string_view text) { label(r, text, skin().label); }
void label(const Rect& r, std::string_view text, const GuiStyle& style) {
  GuiContext& c = inPass();
  drawControl(c, screenRect(c, r), text, style, false, false);
}

void box(const Rect& r, std::string_view text) { box(r, text, skin().box); }
void box(const Rect& r, std::string_view text, const GuiStyle& style) {
  GuiContext& c = inPass();
  drawControl(c, screenRect(c, r), text, style, false, false);
}

bool button(const Rect& r, std::string_view text) { return button(r, text, skin().button); }
bool button(const Rect& r, std::string_view text, const GuiStyle& style) {
  GuiContext& c = inPass();
  const ScreenRect rect = screenRect(c, r);
  const Hit h = interact(c, r, rect, 'b');
  drawControl(c, rect, text, style, false, h.pressed);
  return h.clicked;
}

bool toggle(const Rect& r, bool value, std::string_view text) { return toggle(r, value, text, skin().toggle); }
bool toggle(const Rect& r, bool value, std::string_view text, const GuiStyle& style) {
  GuiContext& c = inPass();
  const ScreenRect rect = screenRect(c, r);
  const Hit h = interact(c, r, rect, 't');
  // The flip comes before drawing, so the new state is on screen in the pass of the click.
  if (h.clicked) value = !value;
  drawControl(c, rect, text, style, value, h.pressed);
  return value;
}

std::string textField(const Rect& r, std::string_view text) { return textField(r, text, skin().textField); }
std::string textField(const Rect& r, std::string_view text, const GuiStyle& style) {
  return edit(r, text, style, EditKind::Line);
}
std::string passwordField(const Rect& r, std::string_view text) { return passwordField(r, text, skin().textField); }
std::string passwordField(const Rect& r, std::string_view text, const GuiStyle& style) {
  return edit(r, text, style, EditKind::Password);
}
std::string textArea(const Rect& r, std::string_view text) { return textArea(r, text, skin().textArea); }
std::string textArea(const Rect& r, std::string_view text, const GuiStyle& style) {
  return edit(r, text, style, EditKind::Area);
}

Vec2 beginScrollView(const Rect& position, Vec2 scrollPosition, const Rect& content, bool alwaysShowHorizontal,
                     bool alwaysShowVertical) {
  GuiContext& c = inPass();
  auto& ps = c.pass();
  const float s = ps.scale;
  const ScreenRect rect = screenRect(c, position);
  const unsigned id = static_cast<unsigned>(ps.nextId++);
  ImGuiWindowFlags flags = ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoBackground |
                           ImGuiWindowFlags_NoNav;
  if (alwaysShowHorizontal) flags |= ImGuiWindowFlags_AlwaysHorizontalScrollbar;
  if (alwaysShowVertical) flags |= ImGuiWindowFlags_AlwaysVerticalScrollbar;
  ImGui::SetNextWindowContentSize(ImVec2(std::max(0.0f, content.width * s), std::max(0.0f, content.height * s)));
  // A new id starts at (-1, -1), so the caller's first position is normally applied. Write through
  // this reference before calling lastScroll() again, since adding an entry may move it.
  Vec2& last = c.lastScroll(id);
  // Only a change made by the caller overrides ImGui's own scrolling (wheel, scroll bars).
  if (!(scrollPosition == last)) ImGui::SetNextWindowScroll(ImVec2(scrollPosition.x * s, scrollPosition.y * s));
  ImGui::SetCursorScreenPos(rect.min);
  const std::string name = "##scroll" + std::to_string(id);
  // Sizes stay at 1 or more because ImGui reads zero as "use the space left". The result is not
  // used: EndChild() is due even when the child is clipped away.
  ImGui::BeginChild(ImGui::GetID(name.c_str()), ImVec2(std::max(1.0f, rect.w()), std::max(1.0f, rect.h())), false, flags);
  const Vec2 scroll{ImGui::GetScrollX() / s, ImGui::GetScrollY() / s};
  last = scroll;
  const ImVec2 wp = ImGui::GetWindowPos();
  // Stores where content point (0, 0) falls on screen. With the view at x 100, scroll 30,
  // content.x 0 and scale 1 that is 70, so a control at x 50 draws at 120.
  ps.scrolls.push_back({Vec2{wp.x - ImGui::GetScrollX() - content.x * s, wp.y - ImGui::GetScrollY() - content.y * s}, id});
  return scroll;
}

void endScrollView() {
  GuiContext& c = inPass();
  auto& ps = c.pass();
  // An extra EndChild() would upset ImGui's window stack, so an unmatched call is logged and
  // dropped.
  if (ps.scrolls.empty()) {
    Log::error("endScrollView without a matching beginScrollView.");
    return;
  }
  ImGui::EndChild();
  ps.scrolls.pop_back();
}

Vec2 calcSize(std::string_view text, const GuiStyle& style) { return style.calcSize(text); }
float calcHeight(std::string_view text, float width, const GuiStyle& style) { return style.calcHeight(text, width); }

namespace {
// Getters use this and give defaults outside a pass. Setters use stateOrThrow() and throw there,
// since beginPass() would reset the change anyway.
GuiContext::PassState* stateOrNull() {
  GuiContext* c = GuiContext::current();
  return c && c->inPass() ? &c->pass() : nullptr;
}
GuiContext::PassState& stateOrThrow() { return inPass().pass(); }
}  // namespace

int depth() {
  auto* s = stateOrNull();
  return s ? s->depth : 0;
}
void setDepth(int d) { stateOrThrow().depth = d; }
Color color() {
  auto* s = stateOrNull();
  return s ? s->color : Color::white();
}
void setColor(Color col) { stateOrThrow().color = col; }
bool enabled() {
  auto* s = stateOrNull();
  return s ? s->enabled : true;
}
void setEnabled(bool e) { stateOrThrow().enabled = e; }
float scale() {
  auto* s = stateOrNull();
  return s ? s->scale : 1.0f;
}
void setScale(float sc) {
  // Written as a negation so that NaN is refused too. The test comes before the pass check, so a
  // bad value outside a pass logs and does not throw.
  if (!(sc > 0.0f)) {
    Log::warning("GUI scale must be positive; keeping " + std::to_string(scale()) + ".");
    return;
  }
  stateOrThrow().scale = sc;
}

}  // namespace engine::gui
