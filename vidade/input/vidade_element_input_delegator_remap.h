// Shared input of a selected bridge element (a joint or a link): a short tap of the primary
// action asks for the element's main edit one frame late, "Delete" deletes at once, and a
// double tap of "DeleteTap" on the same element deletes it and drops a pending main edit.
#pragma once
#include <cstdint>
#include <string>

#include "engine/async/event.h"
#include "engine/core/ref.h"
#include "input/cursor/cursor_position_snapper.h"
#include "input/delegators/a_input_delegator_remap.h"

namespace Vt::VavaveReriRIZ::PlayerInput::Remap {

class VidadeElementInputDelegator_Remap : public GameSDK::PlayerInput::Remap::AInputDelegator_Remap {
  ENGINE_TYPE(VidadeElementInputDelegator_Remap, "Vt.VavaveReriRIZ.PlayerInput.Remap.VidadeElementInputDelegator_Remap",
              GameSDK::PlayerInput::Remap::AInputDelegator_Remap)

 public:
  VidadeElementInputDelegator_Remap() = default;
  VidadeElementInputDelegator_Remap(const VidadeElementInputDelegator_Remap& o) : AInputDelegator_Remap(o) {}

  [[nodiscard]] bool deleteAllowed() const { return deleteAllowed_; }
  [[nodiscard]] std::int32_t deletePreparedElementId() const { return deletePreparedElementId_; }
  [[nodiscard]] bool wantsPrimary() const { return wantsPrimary_; }

 protected:
  // The selected element's id, or -1 when none is selected.
  [[nodiscard]] virtual std::int32_t selectedElementId() const = 0;
  virtual void raisePrimary() = 0;
  virtual void raiseDelete() = 0;

  engine::Routine awakeEx() override;
  void onEnableEx() override;
  void onDisableEx() override;
  void onFrame() override;

  // Listeners of the main edit while registered; `addPrimaryListeners` adds them with `requestPrimary`.
  virtual void addPrimaryListeners() = 0;
  void requestPrimary();
  void _Register() override;
  void _UnRegister() override;
  void removePrimaryListeners();

  engine::actions::ListenerToken primary_[2];

 private:
  void deleteTappedPrepared();
  void deleteTapped();
  void deletePressed();
  void refreshSelection();

  engine::Ref<GameSDK::Cursor::CursorPositionSnapper> cursorPositionSnapper_;
  engine::actions::ListenerToken tapPrepared_, tapDouble_, delete_;
  std::int64_t lastDeleteFrameCount_ = -1;
  std::int32_t deletePreparedElementId_ = -1;
  bool deleteAllowed_ = false;
  bool wantsPrimary_ = false;
};

}  // namespace Vt::VavaveReriRIZ::PlayerInput::Remap
