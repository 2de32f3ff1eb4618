// The debug cheat menu: a full-screen overlay listing the marked members of the components on
// tagged objects (read, edit, invoke, custom content), followed by a log of every engine log
// message since the menu was created, with a column of window buttons on the right.
#pragma once
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/cheats/cheat_gui_cursor.h"
#include "core/debug/cheat_menu/cheatable_members.h"
#include "core/debug/cheat_menu/cheatable_scene_object_finder.h"
#include "engine/async/event.h"
#include "engine/base/log.h"
#include "engine/base/math/vec2.h"
#include "engine/gui/gui_style.h"
#include "framework/singletons/singleton_host_behaviour.h"

namespace Vt::Essentials::CheatGui {

struct CachedLogEntry {
  std::string logMessage;
  std::string stackTrace;
  engine::LogType logMessageType = engine::LogType::Log;
  std::optional<std::string> cachedText;

  // Built on first use.
  const std::string& displayText();
};

class CheatGui final : public SingletonHostBehaviour<CheatGui> {
  ENGINE_TYPE(CheatGui, "Vt.Essentials.CheatGui.CheatGui", SingletonHostBehaviour<CheatGui>)

 public:
  // The oldest entries are dropped beyond this, so a long session stays bounded.
  static constexpr std::size_t kMaxLogEntries = 5000;

  engine::Vec2 scrollPosition;
  int scrollFinger = -1;
  std::vector<std::string> cheatableSceneObjectTags;
  bool showLog = true;
  float alpha = 1.0f;
  int width = 0;
  int height = 0;

  CheatGui() = default;
  CheatGui(const CheatGui& o);
  ~CheatGui() override;

  // Metrics, recomputed on every use (s = ScaleFactor).
  static float boxSpacing();
  static float SPACE_INBETWEEN_COMPONENTS();
  static int HEADER_FONT_SIZE();
  static int LABEL_FONT_SIZE();
  static int LOG_FONT_SIZE();
  static int TEXTINPUT_FONT_SIZE();
  static int argumentTextFieldSpacing();
  static float nextEnumValueButtonWidth();

  void FindCheatableComponents();
  const std::deque<CachedLogEntry>& Log() const { return _log; }
  void ScrollToTop();
  void ScrollToBottom();

  // The listed components (none while closed).
  std::vector<CheatableComponent>* cheatableComponents() {
    return _cheatableComponents ? &*_cheatableComponents : nullptr;
  }
  const CheatableSceneObjectFinder* finder() const { return cheatableSceneObjectFinder.get(); }
  std::map<std::string, bool>& foldedOutComponents() { return foldedOutComponents_; }

  // Panels: measured and drawn with the layout cursor, taken by value and returned below.
  Cursor DrawComponent(Cursor cursor, CheatableComponent& component);
  float GetComponentHeight(CheatableComponent& component);
  Cursor DrawHeader(Cursor cursor, CheatableComponent& component, const std::string& key, bool foldedOut);
  Cursor DrawField(Cursor cursor, CheatableComponent& component, DisplayableField& field);
  Cursor DrawProperty(Cursor cursor, CheatableComponent& component, DisplayableProperty& property);
  Cursor DrawMethod(Cursor cursor, CheatableComponent& component, InvokableMethod& method);
  float GetHeaderHeight() const;
  float GetFieldHeight(CheatableComponent& component, DisplayableField& field);
  float GetPropertyHeight(CheatableComponent& component, DisplayableProperty& property);
  float GetMethodHeight(const InvokableMethod& method) const;
  float GetCustomContentHeight(CheatableComponent& component, const CustomContent& content);
  static Cursor CallCustomContentFunction(CheatableComponent& component, const CustomContent& content, Cursor cursor,
                                          bool isRenderPass);
  void DrawArgument(InvokableMethodArgument& argument, const engine::Rect& r, float labelWidth);
  void DrawEnumArgument(InvokableMethodArgument& argument, const engine::Rect& r, float labelWidth);
  void DrawBoolArgument(InvokableMethodArgument& argument, const engine::Rect& r, float labelWidth);
  static std::string GetBeautifiedTypeName(std::type_index type);
  // Object name + "." + full type name: same-named objects share a fold state.
  static std::string FoldKey(const CheatableComponent& component);
  // "+ Title" or " - Title" as the header shows it.
  static std::string HeaderText(const CheatableComponent& component, bool foldedOut);
  // Label width of an argument row, shortened until it fits 75 % of the row.
  std::string FittedArgumentLabel(const InvokableMethodArgument& argument, float rowWidth, float* labelWidth) const;

  // Log view and content size.
  Cursor DrawLog(Cursor cursor);
  engine::Vec2 LogSize();
  float ComponentsHeight();

  // Styles (rebuilt on the first pass, on a screen size change and on a see-through change).
  void BuildStyles();
  engine::GuiStyle labelStyle, argumentTextInputStyle, buttonStyle, toggleStyle, logStyle, returnValueStyle,
      returnValueHeaderStyle, propertyHeaderStyle, propertyStyle, _background, _componentBackground;

  static void reflect(engine::TypeBuilder<CheatGui>& t);

 protected:
  void onCreate() override;
  void onDestroy() override;
  void onEnable() override;
  void onDisable() override;
  void onGui() override;

 private:
  void SniffHostDebugLog(const std::string& message, const std::string& stackTrace, engine::LogType type);
  void drawMainView(float screenW, float screenH);
  void touchScroll(const engine::Rect& view, float screenH);
  void drawButtonColumn(float screenW, float screenH);
  float contentHeight_ = 0.0f;

  std::unique_ptr<CheatableSceneObjectFinder> cheatableSceneObjectFinder;
  std::deque<CachedLogEntry> _log;
  std::optional<std::vector<CheatableComponent>> _cheatableComponents;
  bool initialized = false;
  std::map<std::string, bool> foldedOutComponents_;
  int logToken_ = -1;
  std::optional<engine::EventToken> sceneLoadedToken_;
  std::unordered_map<int, engine::Vec2> touchLast_;
};

}  // namespace Vt::Essentials::CheatGui
