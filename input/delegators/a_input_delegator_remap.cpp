/*
 * Keeps one registered flag in step with the _Register and _UnRegister hooks, and gives subclasses
 * listeners bound to the player captured on enable. onEnableEx stores that player with the
 * library's generation, and listen() goes through Player(), so a pointer from an older generation
 * yields an empty token. A subclass must therefore call the base onEnableEx before it registers.
 */
#include "input/delegators/a_input_delegator_remap.h"

namespace Vt::GameSDK::PlayerInput::Remap {

using engine::actions::ActionInput;

void AInputDelegator_Remap::Register() {
  if (isRegistered_) return;
  _Register();
  isRegistered_ = true;
}

void AInputDelegator_Remap::UnRegister() {
  if (!isRegistered_) return;
  _UnRegister();
  isRegistered_ = false;
}

void AInputDelegator_Remap::onEnableEx() {
  InitializationBehaviour<>::onEnableEx();
  player_ = ActionInput::current().player(0);
  playerGeneration_ = ActionInput::current().generation();
}

engine::actions::Player* AInputDelegator_Remap::Player() const {
  // A reconfigured library has new players; the old pointer must not be used.
  return playerGeneration_ == ActionInput::current().generation() ? player_ : nullptr;
}

void AInputDelegator_Remap::onDisableEx() {
  InitializationBehaviour<>::onDisableEx();
  // Whoever called Register(), disabling takes the listeners away, so the next enable starts
  // unregistered and a subclass can register again.
  if (isRegistered_) {
    _UnRegister();
    isRegistered_ = false;
  }
}

engine::actions::ListenerToken AInputDelegator_Remap::listen(std::string_view action, engine::actions::EventKind kind,
                                                              engine::actions::ActionCallback callback,
                                                              engine::actions::ListenerOptions options) {
  engine::actions::Player* p = Player();
  if (!p) return {};
  return ActionInput::current().addListener(*p, action, kind, std::move(callback), options);
}

void AInputDelegator_Remap::unlisten(engine::actions::ListenerToken& token) {
  ActionInput::current().removeListener(token);
  token = {};
}

}  // namespace Vt::GameSDK::PlayerInput::Remap
