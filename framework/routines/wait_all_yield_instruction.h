// Waits for every added awaitable: Done when all are Done, Error at the first failure.
#pragma once
#include <memory>
#include <vector>

#include "framework/routines/yield.h"

namespace Vt::Essentials {

class WaitAllYieldInstruction final : public IYield, public std::enable_shared_from_this<WaitAllYieldInstruction> {
 public:
  static std::shared_ptr<WaitAllYieldInstruction> create(std::size_t capacity = 2);
  static std::shared_ptr<WaitAllYieldInstruction> create(const std::vector<engine::YieldRef>& yields);
  ~WaitAllYieldInstruction() override;

  YieldState state() const override { return state_; }
  void subscribeStateChanged(YieldCallback callback) override;
  void unsubscribeStateChanged(YieldCallback callback) override;

  void add(const engine::YieldRef& y);
  void add(const std::shared_ptr<IYield>& y) { add(yieldOf(y)); }
  void add(IYield& y) { add(yieldOf(y)); }
  std::size_t pendingCount() const { return pending_.size(); }

  WaitAllYieldInstruction(const WaitAllYieldInstruction&) = delete;
  WaitAllYieldInstruction& operator=(const WaitAllYieldInstruction&) = delete;

 private:
  explicit WaitAllYieldInstruction(std::size_t capacity);
  void check(IYield* y);
  void dropAll();
  void updateKeepAlive();

  YieldState state_ = YieldState::Done;
  YieldCallbackList stateChanged_;
  std::vector<AwaitedRef> pending_;
  std::shared_ptr<void> self_;  // held while subscribed to pending elements
};

// `waitAll + y`: adds y and answers the same instruction.
inline const std::shared_ptr<WaitAllYieldInstruction>& operator+(const std::shared_ptr<WaitAllYieldInstruction>& w,
                                                                  const engine::YieldRef& y) {
  w->add(y);
  return w;
}

}  // namespace Vt::Essentials
