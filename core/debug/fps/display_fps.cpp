/*
 * Samples the frame rate, keeps the latest readings as text in a ring buffer and draws them as
 * rows that fade with age. onFrame smooths the frame time; onGui gathers screen size and times
 * into a PassInput, and runPass does the sampling and layout without asking the engine, so it can
 * be driven with chosen numbers. The cheat menu edits the same fields between passes, so runPass
 * checks the entry count and ring position again each time.
 */
#include "core/debug/fps/display_fps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/cheats/cheat_gui_attributes.h"
#include "core/debug/cheat_menu/string_object_converter.h"
#include "engine/gui/gui.h"
#include "engine/loop/time.h"
#include "engine/platform/screen.h"
#include "utils/culture_neutral_parse.h"
#include "utils/number_text.h"

namespace Vt::Essentials {

using CheatGui::CheatGuiCustomContent;
using CheatGui::CheatGuiDisplayable;
using CheatGui::CheatGuiInvokable;

// Only the settings are copied. The lowest and highest rates, the history and the visibility start
// afresh from their member initialisers.
DisplayFPS::DisplayFPS(const DisplayFPS& other)
    : SingletonHostBehaviour<DisplayFPS>(other),
      position(other.position),
      color(other.color),
      smoothed(other.smoothed),
      updateInterval(other.updateInterval),
      entries(other.entries),
      startVisible(other.startVisible) {}

void DisplayFPS::onCreate() {
  SingletonHostBehaviour<DisplayFPS>::onCreate();
  // The font takes 2% of the screen height, like the row height in runPass: 1080 pixels give 21.6,
  // cut to 21.
  _textStyle.fontSize = static_cast<int>(static_cast<float>(engine::Screen::height()) * 0.02f);
  isVisible_ = startVisible;
  setEnabled(startVisible);
}

void DisplayFPS::onFrame() {
  const float d = engine::Time::deltaTime();
  // The first delta is taken as it is; later ones move the average a fifth of the way. From 0.020
  // a frame of 0.030 leads to 0.022.
  smoothDelta_ = smoothDelta_ <= 0.0f ? d : smoothDelta_ + (d - smoothDelta_) * 0.2f;
}

void DisplayFPS::onGui() {
  PassInput in;
  in.screenWidth = static_cast<float>(engine::Screen::width());
  in.screenHeight = static_cast<float>(engine::Screen::height());
  in.time = engine::Time::time();
  in.deltaTime = engine::Time::deltaTime();
  in.smoothDeltaTime = smoothDelta_ > 0.0f ? smoothDelta_ : in.deltaTime;
  // Rows are coloured on a copy, so _textStyle keeps its own colour.
  engine::GuiStyle style = _textStyle;
  for (const Row& row : runPass(in)) {
    style.normal.textColor = row.color;
    engine::gui::label(row.rect, row.text, style);
  }
}

void DisplayFPS::ResetMinMax() {
  // The value -1 marks "no sample yet"; the next sample then sets both limits.
  maxFPS = -1.0f;
  minFPS = -1.0f;
}

void DisplayFPS::ToggleVisibility() {
  isVisible_ = !isVisible_;
  setEnabled(isVisible_);
}

std::string DisplayFPS::GetFPSString(float fps) {
  // Digits past the third decimal are cut, then printing rounds to two: 59.9967 becomes 59.996 and
  // shows as "60.00 FPS".
  const double truncated = std::trunc(static_cast<double>(fps) * 1000.0) / 1000.0;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", truncated);
  return std::string(buffer) + " FPS";
}

void DisplayFPS::layout(float screenWidth, float screenHeight) {
  const float centreX = static_cast<float>(static_cast<int>(screenWidth) / 2) - w / 2.0f;
  // The row is as wide as the screen, so this is negative: at 1920 wide with a margin of 20 it is
  // -20, and right-aligned text ends at 1900.
  const float right = screenWidth - o - w;
  const float bottom = screenHeight - o - h;
  float x = o, y = o;
  engine::TextAnchor a = engine::TextAnchor::UpperLeft;
  switch (position) {
    case Position::LeftTop: break;
    case Position::RightTop: a = engine::TextAnchor::UpperRight, x = right; break;
    case Position::CenterTop: a = engine::TextAnchor::UpperCenter, x = centreX; break;
    case Position::LeftBottom: a = engine::TextAnchor::LowerLeft, y = bottom; break;
    case Position::RightBottom: a = engine::TextAnchor::LowerRight, x = right, y = bottom; break;
    case Position::CenterBottom: a = engine::TextAnchor::MiddleCenter, x = centreX, y = bottom; break;
    case Position::Disabled: break;
  }
  _textStyle.alignment = a;
  rec = engine::Rect{x, y, w, h};
  oldPos = position;
}

const std::vector<DisplayFPS::Row>& DisplayFPS::runPass(const PassInput& in) {
  rows_.clear();
  // A count below 1 would divide by zero in the ring arithmetic.
  if (entries < 1) entries = 1;
  // The menu may have lowered the count since the last pass, which would leave the ring position
  // outside the new range.
  if (curIdx >= entries) curIdx = 0;
  // Both sizes must be set before layout, which computes the row's place from them.
  h = in.screenHeight * 0.02f;
  w = in.screenWidth;
  if (position == Position::Disabled) return rows_;
  if (position != oldPos) layout(in.screenWidth, in.screenHeight);
  // Between samples the stored texts are drawn again. An interval of 0 or less takes a sample on
  // every pass.
  if (updateInterval > 0.0f && in.time - _lastUpdateTime <= updateInterval) {
    drawEntries(in.screenHeight);
    return rows_;
  }
  dt = smoothed ? in.smoothDeltaTime : in.deltaTime;
  // A zero delta, as when game time stands still, keeps the previous rate instead of dividing by
  // zero.
  if (dt > 0.0f) lastFPS_ = 1.0f / dt;
  if (lastFPS_ > maxFPS || maxFPS == -1.0f) maxFPS = lastFPS_;
  if (lastFPS_ < minFPS || minFPS == -1.0f) minFPS = lastFPS_;
  _lastUpdateTime = in.time;
  std::string text = GetFPSString(lastFPS_);
  // The list grows until the ring has gone round once; after that the oldest text is overwritten.
  if (static_cast<int>(values.size()) < curIdx + 1)
    values.push_back(std::move(text));
  else
    values[static_cast<std::size_t>(curIdx)] = std::move(text);
  drawEntries(in.screenHeight);
  curIdx = (curIdx + 1) % entries;
  return rows_;
}

void DisplayFPS::drawEntries(float screenHeight) {
  const int n = std::min(entries, static_cast<int>(values.size()));
  if (n <= 0) return;
  const bool top = position == Position::LeftTop || position == Position::RightTop || position == Position::CenterTop;
  // Rows stack downwards from the top edge and upwards from the bottom edge, so a longer history
  // stays on screen.
  const float step = screenHeight * 0.02f * (top ? 1.0f : -1.0f);
  engine::Rect r = rec;
  float alpha = 1.0f;
  for (int k = 0; k < n; ++k) {
    // Walks back from the slot before curIdx. With three texts and curIdx 0 between samples, the
    // slots are 2, 1, 0. Adding n keeps the left side of % from going negative.
    const int slot = (curIdx + n - 1 - k) % n;
    color.a = alpha;
    rows_.push_back(Row{r, values[static_cast<std::size_t>(slot)], color});
    r.y += step;
    // Opacity falls evenly but stays above 0.2: four rows get 1, 0.8, 0.6 and 0.4.
    alpha -= 0.8f / static_cast<float>(n);
  }
}

CheatGui::Cursor DisplayFPS::DrawValueButtons(CheatGui::Cursor cursor, bool isRenderPass) {
  const float bh = CheatGui::buttonHeight();
  // All three rows are allocated before the pass is checked, so a pass that does not draw moves
  // the cursor just as far as one that does.
  const engine::Rect r1 = cursor.Allocate(bh);
  const engine::Rect r2 = cursor.Allocate(bh);
  const engine::Rect r3 = cursor.Allocate(bh);
  if (!isRenderPass) return cursor;
  auto left = [](const engine::Rect& r) { return engine::Rect{r.x, r.y, r.width / 2, r.height}; };
  auto right = [](const engine::Rect& r) { return engine::Rect{r.x + r.width / 2, r.y, r.width / 2, r.height}; };
  namespace gui = engine::gui;
  gui::label(left(r1), "Number of entries to show: ");
  const std::string entriesText = gui::textField(right(r1), std::to_string(entries));
  // Text that is no number counts as 1, and so does anything below 1.
  entries = std::max(1, tryParseInt32(entriesText).value_or(1));
  gui::label(left(r2), "Update interval: ");
  const std::string intervalText = gui::textField(right(r2), shortestText(updateInterval));
  updateInterval = tryParseFloat(intervalText).value_or(0.2f);
  smoothed = gui::toggle(r3, smoothed, "Smoothed deltatime");
  return cursor;
}

void DisplayFPS::reflect(engine::TypeBuilder<DisplayFPS>& t) {
  // Registration lets StringObjectConverter show and read the position by its member names.
  CheatGui::CheatEnumTypes::add<DisplayFPSPosition>("Position");
  t.field("position", &DisplayFPS::position);
  t.field("color", &DisplayFPS::color);
  t.field("smoothed", &DisplayFPS::smoothed);
  t.field("updateInterval", &DisplayFPS::updateInterval);
  t.field("entries", &DisplayFPS::entries);
  t.field("startVisible", &DisplayFPS::startVisible);
  t.field("maxFPS", &DisplayFPS::maxFPS).attr(CheatGuiDisplayable());
  t.field("minFPS", &DisplayFPS::minFPS).attr(CheatGuiDisplayable());
  t.property("isVisible", &DisplayFPS::isVisible).attr(CheatGuiDisplayable());
  t.method("ResetMinMax", &DisplayFPS::ResetMinMax).attr(CheatGuiInvokable());
  t.method("ToggleVisibility", &DisplayFPS::ToggleVisibility).attr(CheatGuiInvokable());
  t.method("DrawValueButtons", &DisplayFPS::DrawValueButtons, {"cursor", "isRenderPass"})
      .attr(CheatGuiCustomContent());
}

}  // namespace Vt::Essentials
