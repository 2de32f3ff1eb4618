// The input-mapping library: turns raw devices into named actions for players, holds the
// controller maps and custom controllers, and fires action listeners in the engine's
// action-input pass (after fixed steps, before the per-frame pass).
//
//   auto& ai = engine::actions::ActionInput::current();
//   auto token = ai.addListener(*ai.player(0), "Build", EventKind::JustPressed, [](const ActionEventData& e) {...});
//   ai.removeListener(token);
#pragma once
#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/actions/action.h"
#include "engine/actions/action_config.h"
#include "engine/actions/action_event.h"
#include "engine/actions/custom_controller.h"
#include "engine/actions/player.h"
#include "engine/async/event.h"

namespace engine {
class Engine;
}

namespace engine::actions {

struct ControllerEvent {
  ControllerKind kind = ControllerKind::Joystick;
  int id = 0;
  std::string_view name;
};

class ActionInput {
 public:
  // The process-wide library (reset between tests through StaticReset).
  static ActionInput& current();
  // Runs update() in the engine's action-input pass.
  static void install(Engine& engine);
  // "<data>/input/actions.json"; false (logged with file and line) when it cannot be used.
  static std::string defaultConfigPath();
  bool loadDefaultConfig();

  // Replaces actions, players and maps; listeners are dropped. ready() from then on.
  void configure(ActionConfig config);
  [[nodiscard]] bool ready() const { return ready_; }
  // Grows with every configure and reset: held Player pointers of an older one are stale.
  [[nodiscard]] std::uint64_t generation() const { return generation_; }

  [[nodiscard]] std::span<const Action> actions() const { return config_.actions; }
  // -1 for an unknown name.
  [[nodiscard]] int actionId(std::string_view name) const;
  [[nodiscard]] const Action* action(int id) const;

  // Every player, the system player first; regular players are the game's (index 0 is used).
  [[nodiscard]] std::span<Player* const> players() const { return allPlayers_; }
  [[nodiscard]] std::span<Player* const> regularPlayers() const {
    return allPlayers_.empty() ? std::span<Player* const>() : std::span<Player* const>(allPlayers_).subspan(1);
  }
  [[nodiscard]] Player* player(int index) const;
  [[nodiscard]] Player* systemPlayer() const { return allPlayers_.empty() ? nullptr : allPlayers_[0]; }

  [[nodiscard]] CustomController* findCustomController(std::string_view tag) const;
  [[nodiscard]] double doublePressWindow() const { return config_.doublePressWindow; }

  // Raw controller tests the pointer-type detection uses.
  [[nodiscard]] bool keyboardAnyButtonHeld() const;
  [[nodiscard]] bool mouseAnyButtonHeld() const;
  [[nodiscard]] bool mouseAnyAxisChanged() const;
  [[nodiscard]] bool mousePresent() const;
  [[nodiscard]] bool joystickAnyButtonHeld() const;
  [[nodiscard]] float joystickMaxAxisChange() const;
  [[nodiscard]] std::vector<std::string> joystickNames() const;

  // A joystick connected or disconnected (seen in the action-input pass).
  Event<const ControllerEvent&> controllerConnected;
  Event<const ControllerEvent&> controllerDisconnected;

  // An unknown action name logs once and gives an empty token that never fires.
  ListenerToken addListener(Player& player, std::string_view action, EventKind kind, ActionCallback callback,
                            ListenerOptions options = {});
  ListenerToken addAnyJustPressedListener(Player& player, ActionCallback callback);
  // False when there was no such listener (already removed, or the empty token).
  bool removeListener(ListenerToken token);
  [[nodiscard]] std::size_t listenerCount() const;

  // One pass at real time `now` (seconds): custom controllers read, actions updated for
  // every player, listeners fired in the order they were added.
  void update(double now);
  void reset();

 private:
  friend class Player;
  struct Listener {
    std::uint64_t id;
    Player* player;
    int actionId;
    EventKind kind;
    ListenerOptions options;
    ActionCallback callback;
    bool alive = true;
  };
  float readElement(const ControllerMap& map, const MapElement& e, bool& relative) const;
  void syncJoysticks();
  void addJoystickMaps(int slot);
  void fire(Listener& l, Player& p, int actionId);
  bool due(const Listener& l, const Player& p, int actionId) const;

  ActionConfig config_;
  bool ready_ = false;
  std::vector<std::unique_ptr<Player>> playerStore_;
  std::vector<Player*> allPlayers_;
  std::vector<std::unique_ptr<CustomController>> custom_;
  std::vector<std::unique_ptr<Listener>> listeners_;
  std::uint64_t nextListener_ = 0;
  int firing_ = 0;
  bool needsCompact_ = false;
  std::array<bool, 8> knownPads_{};
  std::unordered_set<std::string> loggedUnknown_;
  double now_ = 0.0;
  std::uint64_t generation_ = 0;
};

}  // namespace engine::actions
