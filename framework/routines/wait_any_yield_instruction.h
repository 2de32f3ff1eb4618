// Waits for the first added awaitable to finish and takes its state; `first` names it.
#pragma once
#include <memory>
#include <vector>

#include "framework/routines/yield.h"

namespace Vt::Essentials {

// Objects come only from create(), which gives them the shared owner that shared_from_this()
// requires.
class WaitAnyYieldInstruction final : public IYield, public std::enable_shared_from_this<WaitAnyYieldInstruction> {
 public:
  static std::shared_ptr<WaitAnyYieldInstruction> create();
  static std::shared_ptr<WaitAnyYieldInstruction> create(const std::vector<engine::YieldRef>& yields);
  ~WaitAnyYieldInstruction() override;

  YieldState state() const override { return state_; }
  void subscribeStateChanged(YieldCallback callback) override;
  void unsubscribeStateChanged(YieldCallback callback) override;

  void add(const engine::YieldRef& y);
  void add(const std::shared_ptr<IYield>& y) { add(yieldOf(y)); }
  void add(IYield& y) { add(yieldOf(y)); }
  // The element that finished it; null until then.
  IYield* first() const { return first_.raw(); }
  // Falls to 0 as soon as one element finishes, because complete() clears the list.
  std::size_t pendingCount() const { return pending_.size(); }

  WaitAnyYieldInstruction(const WaitAnyYieldInstruction&) = delete;
  WaitAnyYieldInstruction& operator=(const WaitAnyYieldInstruction&) = delete;

 private:
  WaitAnyYieldInstruction();
  void check(IYield* y);
  void complete(const AwaitedRef& y);
  void updateKeepAlive();

  // Stays empty when a null element ended the wait, so a null first() does not prove that it is
  // still running.
  AwaitedRef first_;
  YieldCallbackList stateChanged_;
  // Only complete() changes it; pending elements leave it at None.
  YieldState state_ = YieldState::None;
  std::vector<AwaitedRef> pending_;
  // Set while pending_ is not empty: elements call back through a raw pointer, and the user may
  // have dropped the instruction.
  std::shared_ptr<void> self_;
};

}  // namespace Vt::Essentials
