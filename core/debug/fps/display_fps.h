// Debug overlay printing the frame rate in a corner or at an edge of the screen, with an
// optional fading history and the lowest and highest rate seen; its settings and two buttons
// appear in the cheat menu.
#pragma once
#include <string>
#include <vector>

#include "core/cheats/cheat_gui_cursor.h"
#include "engine/base/enum.h"
#include "engine/base/math/color.h"
#include "engine/base/math/rect.h"
#include "engine/gui/gui_style.h"
#include "framework/singletons/singleton_host_behaviour.h"

namespace Vt::Essentials {

ENGINE_ENUM(DisplayFPSPosition, (Disabled, 0), (LeftTop, 1), (RightTop, 2), (CenterTop, 3), (LeftBottom, 4),
            (RightBottom, 5), (CenterBottom, 6))

class DisplayFPS final : public SingletonHostBehaviour<DisplayFPS> {
  ENGINE_TYPE(DisplayFPS, "Vt.Essentials.DisplayFPS", SingletonHostBehaviour<DisplayFPS>)

 public:
  using Position = DisplayFPSPosition;

  Position position = Position::LeftTop;
  engine::Color color = engine::Color::white();
  bool smoothed = true;
  float updateInterval = 0.2f;
  int entries = 1;  // at least 1; smaller values count as 1
  bool startVisible = false;
  float maxFPS = -1.0f;
  float minFPS = -1.0f;

  DisplayFPS() = default;
  DisplayFPS(const DisplayFPS& o);

  bool isVisible() const { return isVisible_; }
  float lastFPS() const { return lastFPS_; }

  void ResetMinMax();
  void ToggleVisibility();
  static std::string GetFPSString(float fps);
  CheatGui::Cursor DrawValueButtons(CheatGui::Cursor cursor, bool isRenderPass);

  // One row of the overlay as a pass draws it.
  struct Row {
    engine::Rect rect;
    std::string text;
    engine::Color color;
  };
  struct PassInput {
    float screenWidth = 0;
    float screenHeight = 0;
    float time = 0;        // game time now
    float deltaTime = 0;   // last frame's delta
    float smoothDeltaTime = 0;
  };
  // The sampling and layout of one GUI pass; the rows it draws, newest first unless the
  // pass took a sample (see the history order below). Valid until the next pass.
  const std::vector<Row>& runPass(const PassInput& input);

  const engine::GuiStyle& textStyle() const { return _textStyle; }

  static void reflect(engine::TypeBuilder<DisplayFPS>& t);

 protected:
  void onCreate() override;
  void onFrame() override;
  void onGui() override;

  float _lastUpdateTime = 0.0f;

 private:
  void layout(float screenWidth, float screenHeight);
  void drawEntries(float screenHeight);

  bool isVisible_ = false;
  float lastFPS_ = 0.0f;
  std::vector<std::string> values;
  int curIdx = 0;
  float dt = 0.0f;
  engine::GuiStyle _textStyle;
  engine::Rect rec;
  float h = 0.0f;
  float w = 0.0f;
  float o = 20.0f;
  Position oldPos = Position::Disabled;
  float smoothDelta_ = 0.0f;  // the engine keeps no smoothed delta, so the overlay does
  std::vector<Row> rows_;
};

}  // namespace Vt::Essentials
