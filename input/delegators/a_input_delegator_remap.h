// Base of the input delegators: while registered, a subclass listens to actions of the input
// library's first player and raises events of its own. The base never registers by itself.
#pragma once
#include <cstdint>
#include <string_view>

#include "engine/actions/action_input.h"
#include "framework/lifecycle/initialization_behaviour.h"
#include "input/delegators/input_delegator.h"

namespace Vt::GameSDK::PlayerInput::Remap {

class AInputDelegator_Remap : public Vt::Essentials::InitializationBehaviour<>, public IInputDelegator {
  ENGINE_TYPE(AInputDelegator_Remap, "Vt.GameSDK.PlayerInput.Remap.AInputDelegator_Remap", InitializationBehaviour<>)

 public:
  AInputDelegator_Remap() = default;
  AInputDelegator_Remap(const AInputDelegator_Remap& o) : InitializationBehaviour<>(o) {}

  // Player 0 of the input library, set on every enable (null while the library has none).
  [[nodiscard]] engine::actions::Player* Player() const;
  [[nodiscard]] bool IsRegistered() const { return isRegistered_; }

  void Register() override;
  void UnRegister() override;

 protected:
  virtual void _Register() {}
  virtual void _UnRegister() {}
  void onEnableEx() override;
  void onDisableEx() override;
  void setIsRegistered(bool v) { isRegistered_ = v; }

  // Adds a listener for Player(); an empty token when there is no player or no such action.
  engine::actions::ListenerToken listen(std::string_view action, engine::actions::EventKind kind,
                                        engine::actions::ActionCallback callback,
                                        engine::actions::ListenerOptions options = {});
  // Removes it when it was added and clears the token; safe on an empty token.
  static void unlisten(engine::actions::ListenerToken& token);

 private:
  engine::actions::Player* player_ = nullptr;
  std::uint64_t playerGeneration_ = 0;
  bool isRegistered_ = false;
};

}  // namespace Vt::GameSDK::PlayerInput::Remap
