// A player of the input-mapping library: its controller maps and layout rules, and the state
// of every action this frame (held, edges, axis value and its change).
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/actions/controller_map.h"
#include "engine/actions/layout_manager.h"

namespace engine::actions {

class ActionInput;
class CustomController;

class Player {
 public:
  Player(ActionInput& owner, int id, std::string name, bool system);

  [[nodiscard]] int id() const { return id_; }
  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] bool isSystem() const { return system_; }
  [[nodiscard]] bool isMouseAssigned() const { return mouseAssigned_; }
  [[nodiscard]] int joystickCount() const;

  // Action state by name (an unknown name reads as up / 0) or by id.
  [[nodiscard]] bool getButton(std::string_view action) const { return getButton(idOf(action)); }
  [[nodiscard]] bool getButtonDown(std::string_view action) const { return getButtonDown(idOf(action)); }
  [[nodiscard]] bool getButtonUp(std::string_view action) const { return getButtonUp(idOf(action)); }
  [[nodiscard]] float getAxis(std::string_view action) const { return getAxis(idOf(action)); }
  [[nodiscard]] float getAxisPrev(std::string_view action) const { return getAxisPrev(idOf(action)); }
  [[nodiscard]] float getAxisDelta(std::string_view action) const { return getAxis(action) - getAxisPrev(action); }
  // True when this frame's value comes from a relative element (mouse wheel or motion).
  [[nodiscard]] bool axisIsRelative(std::string_view action) const { return axisIsRelative(idOf(action)); }
  [[nodiscard]] bool getButton(int actionId) const;
  [[nodiscard]] bool getButtonDown(int actionId) const;
  [[nodiscard]] bool getButtonUp(int actionId) const;
  [[nodiscard]] float getAxis(int actionId) const;
  [[nodiscard]] float getAxisPrev(int actionId) const;
  [[nodiscard]] bool axisIsRelative(int actionId) const;
  // Seconds the action has been held without a break (0 in the frame it went down), -1 when up.
  [[nodiscard]] double holdTime(int actionId) const;

  std::vector<ControllerMap>& maps() { return maps_; }
  [[nodiscard]] const std::vector<ControllerMap>& maps() const { return maps_; }
  void disableAllMaps();
  // Switches on the maps of a category (others keep their state).
  void enableCategory(std::string_view category);
  LayoutManager& layoutManager() { return layout_; }
  void applyLayout() { layout_.apply(maps_); }

  // The custom controller with this tag assigned to the player, or null.
  [[nodiscard]] CustomController* findCustomController(std::string_view tag) const;

 private:
  friend class ActionInput;
  struct ActionState {
    float value = 0.0f, prev = 0.0f;
    bool relative = false;
    bool held = false, prevHeld = false;
    double pressStart = 0.0;
    double holdTime = -1.0, prevHoldTime = -1.0;
    double lastPressStart = -1e9;
    double lastPressDuration = 0.0;
    bool doublePress = false;
  };
  int idOf(std::string_view action) const;
  const ActionState* state(int actionId) const;
  void resizeStates(std::size_t n) { states_.assign(n, ActionState{}); }
  void update(double now, double doublePressWindow);

  ActionInput& owner_;
  int id_;
  std::string name_;
  bool system_;
  bool mouseAssigned_ = false;
  std::vector<ControllerMap> maps_;
  LayoutManager layout_;
  std::vector<ActionState> states_;
  // Per action, the strongest element value of this update and whether it was relative.
  struct Strongest {
    float value = 0.0f;
    bool relative = false;
  };
  std::vector<Strongest> strongest_;
  std::vector<CustomController*> custom_;
};

}  // namespace engine::actions
