// What the controller tests of whole scenes share: pad presses and keys in the next frames,
// the scene's controller selection, and a walk with the D-pad (or the arrow keys) to a control,
// as a player does who looks at the screen.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/enum.h"
#include "engine/core/scene_object.h"
#include "engine/input/gamepads.h"
#include "engine/input/input_script.h"
#include "engine/input/key.h"
#include "input/selectables/remap_selectable_root_binding.h"

namespace app::testing {

template <class Base>
class PadWalking : public Base {
 protected:
  using Button = engine::GamepadButton;

  void press(Button b) {
    const long long f = this->app().engine().timeState().frameCount + 1;
    const std::string name = engine::enumName(b);
    this->app().input().append(engine::parseInputScript(
        std::to_string(f) + " pad down 0 " + name + "\n" + std::to_string(f + 1) + " pad up 0 " + name + "\n", "pad"));
    this->step(3);
  }
  void key(engine::Key k) {
    this->app().input().keyDown(k);
    this->step();
    this->app().input().keyUp(k);
    this->step(2);
  }
  static Vt::GameSDK::PlayerInput::Remap::RemapSelectable* selection() {
    engine::SceneObject* o = engine::SceneObject::find("ControllerNavigation");
    auto* b = o ? o->getComponent<Vt::GameSDK::PlayerInput::Remap::RemapSelectableRootBinding>() : nullptr;
    return b && b->isBound() ? b->data().get() : nullptr;
  }
  static std::string selectedName() {
    auto* s = selection();
    return s ? s->sceneObject().name() : "(none)";
  }
  // Presses towards the control (the larger offset first); false when a press moves nowhere.
  bool walkTo(const engine::SceneObject& target, bool keys = false) {
    for (int presses = 0; presses < 24; ++presses) {
      auto* s = selection();
      if (s != nullptr && &s->sceneObject() == &target) return true;
      if (s == nullptr) {
        keys ? key(engine::Key::Down) : press(Button::DPadDown);
        continue;
      }
      const engine::Vec3 a = target.transform().position(), b = s->sceneObject().transform().position();
      const float dx = a.x - b.x, dy = a.y - b.y;
      const bool horizontal = std::fabs(dx) >= std::fabs(dy);
      const int h = dx >= 0 ? 0 : 1, v = dy >= 0 ? 2 : 3;  // right, left, up, down
      const int order[2] = {horizontal ? h : v, horizontal ? v : h};
      bool moved = false;
      for (int k = 0; k < 2 && !moved; ++k) {
        static constexpr Button pads[4] = {Button::DPadRight, Button::DPadLeft, Button::DPadUp, Button::DPadDown};
        static constexpr engine::Key arrows[4] = {engine::Key::Right, engine::Key::Left, engine::Key::Up, engine::Key::Down};
        keys ? key(arrows[order[k]]) : press(pads[order[k]]);
        moved = selection() != s;
      }
      if (!moved) return false;
    }
    auto* s = selection();
    return s != nullptr && &s->sceneObject() == &target;
  }
  void choose(const engine::SceneObject& target) {
    ASSERT_TRUE(walkTo(target)) << "stuck at " << selectedName() << " on the way to " << target.name();
    press(Button::A);
  }
};

}  // namespace app::testing
