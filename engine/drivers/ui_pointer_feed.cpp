/*
 * Translates one frame of raw device state into calls on the UI's pointer and text feed. Mouse
 * position and buttons are resent on each call, while text and edit keys go out only when typed or
 * pressed.
 */
#include "engine/drivers/ui_pointer_feed.h"

#include <algorithm>

#include "engine/input/input_devices.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text_input_feed.h"

namespace engine {

// The UI pointer reads the raw mouse and touches; a tap whose press and release fell into
// one frame still reaches it as a press.
void feedUiPointer(const InputDevices& in, ui::PointerInput& ui) {
  const Mouse& m = in.mouse();
  ui.mousePresent = m.present();
  ui.mouseMove(m.position());
  for (int b = 0; b < Mouse::kButtons; ++b) {
    // For a tap inside one frame, pressed is true and held false, so the UI gets true and then
    // false; sending held alone would lose the press.
    if (m.pressed(b)) ui.mouseButton(b, true);
    ui.mouseButton(b, m.held(b));
  }
  if (m.wheel().sqrMagnitude() > 0.0f) ui.wheel(m.wheel());
  for (const Touch& t : in.touch().touches()) {
    const int id = static_cast<int>(t.fingerId);
    const bool known = std::any_of(ui.touches.begin(), ui.touches.end(), [id](const ui::TouchPoint& p) { return p.id == id; });
    // A finger the UI has no touch for is begun whatever its phase, so one first seen while moving
    // is not dropped.
    if (!known || t.phase == TouchPhase::Began) ui.touchBegin(id, t.position);
    else ui.touchMove(id, t.position);
    // Outside the branch above, so a touch can begin and end in one call.
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) ui.touchEnd(id);
  }
}

void feedUiText(const InputDevices& in, ui::TextInputFeed& feed) {
  const Keyboard& k = in.keyboard();
  if (!k.typed().empty()) feed.type(k.typed());
  // Typed text is passed on before this exit, so it doesn't depend on a key press.
  if (!k.anyPressed()) return;
  struct Map {
    Key key;
    ui::EditKey edit;
  };
  static constexpr Map kMap[] = {{Key::Backspace, ui::EditKey::Backspace}, {Key::Delete, ui::EditKey::Delete},
                                 {Key::Left, ui::EditKey::Left},           {Key::Right, ui::EditKey::Right},
                                 {Key::Home, ui::EditKey::Home},           {Key::End, ui::EditKey::End},
                                 {Key::Return, ui::EditKey::Submit},       {Key::KeypadEnter, ui::EditKey::Submit},
                                 {Key::Escape, ui::EditKey::Cancel}};
  for (const Map& m : kMap)
    if (k.pressed(m.key)) feed.press(m.edit);
}

}  // namespace engine
