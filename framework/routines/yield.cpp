/*
 * Delivers state changes of awaitables to their subscribers and keeps objects alive until delivery
 * is over. invoke() calls a copy of the callback list, so subscribers may add or remove entries
 * meanwhile. A Scope counts nested deliveries, and whatever is released while the count is above
 * zero waits in the graveyard until the outermost scope closes.
 */
#include "framework/routines/yield.h"

#include "engine/base/scope_guard.h"
#include "engine/base/static_reset.h"

namespace Vt::Essentials {

AwaitedRef::AwaitedRef(const engine::YieldRef& ref) : AwaitedRef(asYield(ref), ref.keepAlive) {}

AwaitedRef::AwaitedRef(IYield* y, std::shared_ptr<void> keep) : ptr_(y), keep_(std::move(keep)) {
  // Engine objects (components) can be destroyed while waited for: remember their liveness.
  if (auto* obj = dynamic_cast<engine::Object*>(y)) life_ = obj->liveness();
}

engine::YieldRef AwaitedRef::toYieldRef() const {
  if (!ptr_) return {};
  return engine::YieldRef{keep_, static_cast<engine::IYieldBase*>(ptr_)};
}

engine::YieldRef yieldOf(IYield& awaitable) { return yieldOf(&awaitable); }

engine::YieldRef yieldOf(IYield* awaitable) {
  if (!awaitable) return {};
  // An awaitable that is not an engine object gets an empty keep: the reference does not own it,
  // so the caller has to keep it alive.
  std::shared_ptr<void> keep;
  if (auto* obj = dynamic_cast<engine::Object*>(awaitable)) keep = obj->liveness();
  return engine::YieldRef{std::move(keep), static_cast<engine::IYieldBase*>(awaitable)};
}

IYield* asYield(const engine::YieldRef& ref) { return ref.ptr ? dynamic_cast<IYield*>(ref.ptr) : nullptr; }

bool YieldCallbackList::remove(YieldCallback c) {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i] == c) {
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

namespace {
// Copies for deliveries, reused so that a notice allocates nothing in the steady state.
// Never destroyed, so the pooled copies stay reachable (and valid) until the process ends.
std::vector<std::vector<YieldCallback>*>& copyPool() {
  static auto* pool = new std::vector<std::vector<YieldCallback>*>();
  return *pool;
}
int& noticeDepth() {
  static int depth = 0;
  return depth;
}
std::vector<std::shared_ptr<void>>& graveyard() {
  static std::vector<std::shared_ptr<void>> g = [] {
    std::vector<std::shared_ptr<void>> v;
    v.reserve(64);
    return v;
  }();
  return g;
}
}  // namespace

void YieldCallbackList::invoke(IYield* sender) {
  if (items_.empty()) return;
  YieldKeepAlive::Scope scope;
  auto& pool = copyPool();
  std::vector<YieldCallback>* copy;
  if (pool.empty()) {
    copy = new std::vector<YieldCallback>();
    copy->reserve(8);
  } else {
    // Leaves the pool while in use, so a nested invoke() takes a different copy.
    copy = pool.back();
    pool.pop_back();
  }
  copy->assign(items_.begin(), items_.end());
  // Declared after the scope and so destroyed first: the copy is back in the pool before postponed
  // objects die and perhaps notify again.
  engine::ScopeGuard giveBack([copy] {
    copy->clear();
    copyPool().push_back(copy);
  });
  // A callback removed during the loop is still called this time; one added is first called at the
  // next notice.
  for (const auto& cb : *copy) cb(sender);
}

YieldKeepAlive::Scope::Scope() { ++noticeDepth(); }

YieldKeepAlive::Scope::~Scope() {
  if (--noticeDepth() == 0) {
    auto& g = graveyard();
    // Releasing may run destructors that notify again; take the batch first.
    while (!g.empty()) {
      std::shared_ptr<void> p = std::move(g.back());
      g.pop_back();
      // Depth 1 here makes a scope opened by the destructor go to 2 and back to 1, not 0, so it
      // starts no second drain; what it releases is taken by this loop.
      ++noticeDepth();
      p.reset();
      --noticeDepth();
    }
  }
}

void YieldKeepAlive::release(std::shared_ptr<void> p) {
  if (!p) return;
  if (noticeDepth() == 0) return;  // p goes out of scope here
  graveyard().push_back(std::move(p));
}

void Yield::subscribeStateChanged(YieldCallback callback) { stateChanged_.add(callback); }
void Yield::unsubscribeStateChanged(YieldCallback callback) { stateChanged_.remove(callback); }

void Yield::setDone() {
  if (isFinishedState(state_)) return;
  // Set before the notice, as subscribers read state() from the sender.
  state_ = YieldState::Done;
  stateChanged_.invoke(this);
}

const std::shared_ptr<Yield>& Yield::done() {
  static const std::shared_ptr<Yield> instance = [] {
    auto y = std::make_shared<Yield>();
    y->state_ = YieldState::Done;
    return y;
  }();
  return instance;
}

}  // namespace Vt::Essentials
