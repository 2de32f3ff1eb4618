/*
 * Draws a debug menu over the running game: panels for the components found in the scene, then the
 * captured log, with a column of buttons at the right. Creation subscribes to log lines and scene
 * loads and leaves the menu disabled. Enabling it searches for components and disabling it drops
 * them, while log lines are collected in both states. Each GUI pass measures the content, opens a
 * scroll view of that size and draws into it with a cursor handed from panel to panel, so
 * measuring and drawing have to agree on their spacing.
 */
#include "core/debug/cheat_menu/cheat_gui.h"

#include "core/debug/cheat_menu/cheat_gui_access.h"

#include <algorithm>
#include <cmath>

#include "core/debug/fps/display_fps.h"
#include "engine/core/scene_object.h"
#include "engine/gui/gui.h"
#include "engine/loop/engine.h"
#include "engine/loop/time.h"
#include "engine/platform/screen.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/event_system.h"

namespace Vt::Essentials::CheatGui {

// Builds the text on first use and keeps it, because measuring and drawing both ask for it in
// every pass. The reference is valid only while the entry stays in the log.
const std::string& CachedLogEntry::displayText() {
  if (!cachedText) {
    switch (logMessageType) {
      case engine::LogType::Error: cachedText = "Error: " + logMessage + "\n\tStacktrace:" + stackTrace; break;
      case engine::LogType::Assert: cachedText = "Assert: " + logMessage; break;
      case engine::LogType::Warning: cachedText = "Warning: " + logMessage + "\n\tStacktrace:" + stackTrace; break;
      case engine::LogType::Exception:
        cachedText = "Exception: " + logMessage + "\n\tStacktrace:" + stackTrace;
        break;
      case engine::LogType::Log:
      default: cachedText = logMessage; break;
    }
  }
  return *cachedText;
}

// Takes over only the tag list. A copied listener token would make two menus remove the same
// subscription.
CheatGui::CheatGui(const CheatGui& o)
    : SingletonHostBehaviour<CheatGui>(o), cheatableSceneObjectTags(o.cheatableSceneObjectTags) {}

CheatGui::~CheatGui() {
  // A menu that was never created has no subscriptions; one torn down without its
  // destruction hook must not leave a listener pointing at freed memory.
  if (logToken_ >= 0) engine::Log::removeListener(logToken_);
}

float CheatGui::boxSpacing() { return 3.0f * ScaleFactor(); }
// Half the sum of a gap and a line: (3 + 22) / 2 = 12.5 at scale 1.
float CheatGui::SPACE_INBETWEEN_COMPONENTS() { return (3.0f * ScaleFactor() + 22.0f * ScaleFactor()) * 0.5f; }
// Font sizes are whole numbers and round up: at scale 1.1, 15 becomes 16.5 and then 17.
int CheatGui::HEADER_FONT_SIZE() { return static_cast<int>(std::ceil(15.0f * ScaleFactor())); }
int CheatGui::LABEL_FONT_SIZE() { return static_cast<int>(std::ceil(12.0f * ScaleFactor())); }
int CheatGui::LOG_FONT_SIZE() { return LABEL_FONT_SIZE(); }
int CheatGui::TEXTINPUT_FONT_SIZE() { return LABEL_FONT_SIZE(); }
int CheatGui::argumentTextFieldSpacing() { return static_cast<int>(std::ceil(3.0f * ScaleFactor())); }
float CheatGui::nextEnumValueButtonWidth() { return 2.0f * 22.0f * ScaleFactor(); }

void CheatGui::onCreate() {
  SingletonHostBehaviour<CheatGui>::onCreate();
  logToken_ = engine::Log::addListener(
      [this](const std::string& text, const std::string& stack, engine::LogType type) {
        SniffHostDebugLog(text, stack, type);
      });
  engine::Log::info(std::to_string(engine::Time::frameCount()) + " Registered CheatGui log callback.");
  setEnabled(false);
  // The engine has a single graphics quality level.
  engine::Log::info("Quality Setting: Default");
  if (engine::Engine* e = engine::Engine::current()) {
    // A loaded scene closes the menu; opening it again searches afresh through onEnable.
    sceneLoadedToken_ = e->scenes().sceneLoaded.add([this](engine::Scene, engine::LoadMode) {
      FindCheatableComponents();
      setEnabled(false);
    });
  }
}

void CheatGui::onDestroy() {
  SingletonHostBehaviour<CheatGui>::onDestroy();
  if (sceneLoadedToken_) {
    // Without a current engine there is no event to unsubscribe from; the token is dropped either
    // way.
    if (engine::Engine* e = engine::Engine::current()) e->scenes().sceneLoaded.remove(*sceneLoadedToken_);
    sceneLoadedToken_.reset();
  }
  if (logToken_ >= 0) engine::Log::removeListener(logToken_);
  // Tells the destructor that the listener is already gone, so it is not removed a second time.
  logToken_ = -1;
}

void CheatGui::onEnable() { FindCheatableComponents(); }

// Drawing and measuring treat the missing list as no panels; the next onEnable builds a new one.
void CheatGui::onDisable() { _cheatableComponents.reset(); }

// Stores the parts without formatting them, which keeps logging cheap while the menu is closed.
// Beyond the limit the oldest entries go first.
void CheatGui::SniffHostDebugLog(const std::string& message, const std::string& stackTrace, engine::LogType type) {
  _log.push_back(CachedLogEntry{message, stackTrace, type, std::nullopt});
  while (_log.size() > kMaxLogEntries) _log.pop_front();
}

void CheatGui::FindCheatableComponents() {
  // Built anew for each search, so a changed tag list takes effect at the next refresh.
  cheatableSceneObjectFinder = std::make_unique<CheatableSceneObjectFinder>(cheatableSceneObjectTags);
  _cheatableComponents = SortedComponents(cheatableSceneObjectFinder->GetCheatableSceneObjects());
}

void CheatGui::ScrollToTop() { scrollPosition = engine::Vec2{0, 0}; }

// Uses the height stored by the latest drawMainView; the new position applies from the next pass.
void CheatGui::ScrollToBottom() { scrollPosition.y = contentHeight_; }

void CheatGui::BuildStyles() {
  // Text fades less than the backgrounds so that it stays readable: alpha 0.3 gives about 0.63,
  // and alpha 1 gives 1. The test for zero avoids dividing by it.
  const float ta = alpha > 0.0f ? 1.0f / (1.0f + (1.0f / alpha - 1.0f) * 0.25f) : 0.0f;
  const engine::Color dark{0.1f, 0.1f, 0.1f, ta};
  engine::GuiSkin& skin = engine::gui::skin();

  labelStyle = skin.label;
  labelStyle.fontSize = LABEL_FONT_SIZE();
  labelStyle.normal.textColor = dark;
  labelStyle.wordWrap = false;

  // Changes the engine's current skin itself, not a copy, so other boxes drawn with that skin get
  // this size too.
  skin.box.fontSize = LABEL_FONT_SIZE();
  _background = skin.box;
  _background.fontSize = HEADER_FONT_SIZE();
  _background.alignment = engine::TextAnchor::UpperLeft;
  _background.normal.textColor = engine::Color{0.8f, 0.8f, 0.8f, ta};
  _background.normal.background = engine::Color{0.2f, 0.2f, 0.2f, alpha};

  _componentBackground = skin.box;
  _componentBackground.fontSize = HEADER_FONT_SIZE();
  _componentBackground.alignment = engine::TextAnchor::UpperLeft;
  _componentBackground.normal.textColor = dark;
  // Has to be set before the assignments below, which copy the whole normal state including this
  // colour.
  _componentBackground.normal.background = engine::Color{0.5f, 0.5f, 0.5f, alpha};
  // The header is a toggle drawn in this style; keep it the same in every state.
  _componentBackground.onNormal = _componentBackground.normal;
  _componentBackground.active = _componentBackground.normal;
  _componentBackground.onActive = _componentBackground.normal;

  logStyle = skin.label;
  logStyle.fontSize = LOG_FONT_SIZE();
  logStyle.normal.textColor = engine::Color{0.7f, 0.7f, 0.7f, ta};
  logStyle.wordWrap = false;

  argumentTextInputStyle = skin.textField;
  argumentTextInputStyle.fontSize = TEXTINPUT_FONT_SIZE();
  argumentTextInputStyle.wordWrap = false;

  buttonStyle = skin.button;
  buttonStyle.fontSize = LABEL_FONT_SIZE();
  buttonStyle.normal.textColor = engine::Color{0.7f, 0.7f, 0.7f, ta};
  buttonStyle.active.textColor = engine::Color{1, 1, 1, ta};

  toggleStyle = skin.toggle;
  toggleStyle.fontSize = LABEL_FONT_SIZE();
  toggleStyle.normal.textColor = dark;
  toggleStyle.active.textColor = dark;
  toggleStyle.onNormal.textColor = dark;
  toggleStyle.onActive.textColor = dark;

  returnValueHeaderStyle = engine::GuiStyle();
  returnValueHeaderStyle.alignment = engine::TextAnchor::LowerRight;
  returnValueHeaderStyle.normal.textColor = dark;
  returnValueStyle = returnValueHeaderStyle;

  propertyHeaderStyle = engine::GuiStyle();
  propertyHeaderStyle.fontSize = LABEL_FONT_SIZE();
  propertyHeaderStyle.alignment = engine::TextAnchor::UpperLeft;
  propertyHeaderStyle.normal.textColor = dark;
  propertyHeaderStyle.clipping = true;

  propertyStyle = engine::GuiStyle();
  propertyStyle.fontSize = LABEL_FONT_SIZE();
  propertyStyle.alignment = engine::TextAnchor::UpperLeft;
  propertyStyle.normal.textColor = dark;
  initialized = true;
}

// Gives the width of the widest entry and the sum of all heights. The extra line matches the blank
// one that drawMainView allocates after the log.
engine::Vec2 CheatGui::LogSize() {
  engine::Vec2 size{0, 0};
  for (CachedLogEntry& e : _log) {
    const engine::Vec2 s = logStyle.calcSize(e.displayText());
    size.x = std::max(size.x, s.x);
    size.y += s.y;
  }
  size.y += lineHeight();
  return size;
}

// Mirrors the panel part of drawMainView: one space before the panels, their heights, one box gap
// after them. A spacing changed in one place has to change in the other, or the scroll range no
// longer fits the content.
float CheatGui::ComponentsHeight() {
  float h = SPACE_INBETWEEN_COMPONENTS();
  if (_cheatableComponents)
    for (CheatableComponent& c : *_cheatableComponents) h += GetComponentHeight(c);
  return h + boxSpacing();
}

// Draws the header as a toggle and returns the cursor below whatever was drawn, which is the
// header alone when the log is folded.
Cursor CheatGui::DrawLog(Cursor cursor) {
  const std::string text = std::string(showLog ? " -" : "+") + " Log";
  const engine::Rect r = cursor.Allocate(_componentBackground, "");
  showLog = engine::gui::toggle(r, showLog, text, _componentBackground);
  if (!showLog) return cursor;
  for (CachedLogEntry& e : _log) {
    const std::string& t = e.displayText();
    const engine::Vec2 s = logStyle.calcSize(t);
    // Uses the text's own width instead of the cursor's, so long lines run on and can be reached
    // by scrolling sideways.
    engine::gui::label(engine::Rect{cursor.x, cursor.y, s.x, s.y}, t, logStyle);
    cursor.y += s.y;
  }
  return cursor;
}

void CheatGui::onGui() {
  const int W = engine::Screen::width();
  const int H = engine::Screen::height();
  // Styles hold sizes and colours worked out in advance, so they are rebuilt only at the first
  // pass and when the screen size changes.
  if (!initialized || W != width || H != height) {
    width = W;
    height = H;
    BuildStyles();
  }
  drawMainView(static_cast<float>(W), static_cast<float>(H));
  drawButtonColumn(static_cast<float>(W), static_cast<float>(H));
}

void CheatGui::drawMainView(float W, float H) {
  engine::gui::setDepth(0);
  const engine::Vec2 logSize = LogSize();
  // The content is at least as wide as the view and grows with the log: on a screen 1000 wide the
  // view takes 900, and a log line of 1400 makes the content 1400.
  const float cw = std::max(0.9f * W, logSize.x);
  const float ch = ComponentsHeight() + logSize.y;
  contentHeight_ = ch;
  const engine::Rect view{0, 0, 0.9f * W, H};
  scrollPosition = engine::gui::beginScrollView(view, scrollPosition, engine::Rect{0, 0, std::max(0.9f * W, cw), ch});
  try {
    // Runs after the view was opened with the old position, so a drag shows from the next pass on.
    touchScroll(view, H);
    engine::gui::box(engine::Rect{0, 0, 10'000'000.0f, 10'000'000.0f}, "", _background);
    Cursor cursor{3, 0, 0.9f * W - 15 - 3};
    cursor.Allocate(SPACE_INBETWEEN_COMPONENTS());
    if (_cheatableComponents)
      for (CheatableComponent& c : *_cheatableComponents) cursor = DrawComponent(cursor, c);
    cursor.Allocate(boxSpacing());
    cursor = DrawLog(cursor);
    cursor.Allocate(lineHeight());
  } catch (...) {
    // The pass ends here (the engine logs the exception); the view must still be closed.
    engine::gui::endScrollView();
    throw;
  }
  engine::gui::endScrollView();
}

// Lets one finger at a time drag the content. The first touch that begins inside the view is
// followed until it ends or is cancelled; -1 means that no finger is followed. Touches that begin
// over the button column are ignored.
void CheatGui::touchScroll(const engine::Rect& view, float H) {
  using engine::ui::TouchPhase;
  const auto& touches = engine::ui::PointerInput::current().touches;
  for (const auto& t : touches) {
    if (t.phase == TouchPhase::Began && scrollFinger == -1) {
      // Touch positions count y from the bottom and the GUI counts it from the top: with H 1000, a
      // touch at 980 lies at 20.
      const engine::Vec2 gp{t.position.x, H - t.position.y};
      if (gp.x >= view.x && gp.x <= view.x + view.width && gp.y >= view.y && gp.y <= view.y + view.height) {
        scrollFinger = t.id;
        touchLast_[t.id] = t.position;
      }
    } else if (t.id == scrollFinger) {
      // Touch points carry no per-touch timing here, so the movement is taken as it is.
      const engine::Vec2 last = touchLast_.count(t.id) ? touchLast_[t.id] : t.position;
      const engine::Vec2 d{t.position.x - last.x, t.position.y - last.y};
      touchLast_[t.id] = t.position;
      // The content follows the finger at 0.3 of its speed. Moving 10 to the left adds 3 to x, and
      // moving 10 up adds 3 to y, which needs no sign change because touch y grows upwards.
      scrollPosition.x += -d.x * 0.3f;
      scrollPosition.y += d.y * 0.3f;
      if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
        // Frees the slot so that the next touch to begin in the view can scroll.
        scrollFinger = -1;
        touchLast_.erase(t.id);
      }
    }
  }
}

void CheatGui::drawButtonColumn(float W, float H) {
  namespace gui = engine::gui;
  // Buttons take a tenth of the screen each way, and o is the step from one to the next. With H
  // 1000 they are 100 high, o is 102, and the tops lie at 0, 122, 264, 366 and 570.
  const float w = 0.1f * W, h = 0.1f * H, o = h + 2;
  auto at = [&](float y) { return engine::Rect{W - w, y, w, h}; };
  if (gui::button(at(0), "x", buttonStyle)) setEnabled(false);
  const bool seeThrough = alpha != 1.0f;
  // The toggle returns the new state, so a difference from the old one means a click. Alpha then
  // switches between 1 and 0.3, and the styles are rebuilt at once because their colours contain
  // it.
  if (gui::toggle(at(o + 20), seeThrough, "\xCE\xB1", buttonStyle) != seeThrough) {
    alpha = seeThrough ? 1.0f : 0.3f;
    BuildStyles();
  }
  if (gui::button(at(2 * o + 60), "\xE2\x86\x91", buttonStyle)) ScrollToTop();
  if (gui::button(at(3 * o + 60), "\xE2\x86\x93", buttonStyle)) ScrollToBottom();
  if (gui::button(at(5 * o + 60), "Refresh", buttonStyle)) FindCheatableComponents();
}

// Returns false when there is no menu instance, so a caller can tell that nothing was switched.
bool setCheatGuiEnabled(bool enabled) {
  CheatGui* menu = CheatGui::instance();
  if (!menu) return false;
  menu->setEnabled(enabled);
  return true;
}

// An empty result means that no menu exists, as distinct from one that exists but is closed.
std::optional<bool> cheatGuiEnabled() {
  CheatGui* menu = CheatGui::instance();
  if (!menu) return std::nullopt;
  return menu->enabled();
}

void CheatGui::reflect(engine::TypeBuilder<CheatGui>& t) {
  // Only settings are reflected; styles, scroll position and collected log lines come into being
  // at run time.
  t.field("cheatableSceneObjectTags", &CheatGui::cheatableSceneObjectTags);
  t.field("showLog", &CheatGui::showLog);
  t.field("alpha", &CheatGui::alpha);
}

}  // namespace Vt::Essentials::CheatGui

namespace Vt::Essentials::CheatGui {
// The GUI-drawing debug types; their headers stay out of the registration's callers.
void registerCheatGuiWindow(engine::TypeRegistry& registry) {
  registry.add<CheatGui>();
  registry.add<DisplayFPS>();
}
}  // namespace Vt::Essentials::CheatGui
