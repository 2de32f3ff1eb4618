/*
 * Drives each started routine as a stack of enumerators: step advances the top one until
 * acceptYield records a wait, and a later pass steps the entry again once due says the wait is
 * over. Frame-based waits are stamped with frame_, fixed-step and end-of-frame waits with pass_,
 * so a recorded wait does not end in the frame or pass that began it. User code run by a step may
 * start or stop routines, so stopping a running entry only flags it, and compact erases ended
 * entries once no pass or step is active.
 */
#include "engine/async/routine_scheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/async/async_operation.h"
#include "engine/base/log.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
  passDepth_ = 1;  // keep stop calls from destructors of routine locals off the vector
  for (auto& e : entries_) {
    e->ended = true;
    auto dead = std::move(e->stack);
  }
  passDepth_ = 0;
}

RoutineHandle RoutineScheduler::start(std::unique_ptr<IEnumerator> routine, RoutineHost host) {
  if (!routine) {
    Log::error("RoutineScheduler: a null routine cannot be started.", host.context);
    return {};
  }
  if (host.alive && !host.alive()) return {};
  auto entry = std::make_unique<Entry>();
  // Ids begin at 1, leaving 0 for the empty handle, and rise in append order, which the binary
  // search in find needs.
  entry->id = ++nextId_;
  entry->host = std::move(host);
  entry->stack.push_back(std::move(routine));
  Entry& e = *entry;
  entries_.push_back(std::move(entry));
  // Copied before the step, because compact may erase a routine that ended in its first step, and
  // e with it.
  const RoutineHandle handle{e.id};
  step(e);
  compact();
  return handle;
}

void RoutineScheduler::stop(RoutineHandle handle) {
  Entry* e = find(handle);
  if (e == nullptr || e->ended) return;
  if (e->running) {
    e->ended = true;  // its step notices and ends it when it returns
    return;
  }
  end(*e);
  compact();
}

void RoutineScheduler::stopAllOf(const void* key) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.ended || e.host.key != key) continue;
    if (e.running)
      e.ended = true;
    else
      end(e);
  }
  compact();
}

bool RoutineScheduler::isRunning(RoutineHandle handle) const {
  const Entry* e = find(handle);
  return e != nullptr && !e->ended;
}

std::size_t RoutineScheduler::count() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->ended; }));
}

void RoutineScheduler::beginFrame(double scaledTime, double realTime) {
  scaledNow_ = scaledTime;
  realNow_ = realTime;
  ++frame_;
  resumedThisFrame_ = false;
}

void RoutineScheduler::resumeFrame(double scaledTime, double realTime) {
  scaledNow_ = scaledTime;
  realNow_ = realTime;
  // After beginFrame the frame is already open, so its first resume leaves the counter alone.
  // Without beginFrame, a routine started at frame_ 0 has stamp 0, this raises frame_ to 1, and 0
  // < 1 lets it resume.
  if (resumedThisFrame_) ++frame_;
  resumedThisFrame_ = true;
  runPass(Pass::Frame);
}

void RoutineScheduler::resumeFixed() { runPass(Pass::Fixed); }

void RoutineScheduler::resumeEndOfFrame() { runPass(Pass::EndOfFrame); }

void RoutineScheduler::clear() {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.ended) continue;
    if (e.running)
      e.ended = true;
    else
      end(e);
  }
  compact();
}

void RoutineScheduler::runPass(Pass pass) {
  // Holds compact off, so a stop made by a routine cannot shift the indices below.
  ++passDepth_;
  ++pass_;
  // Routines started during the pass sit beyond n and wait for the next one.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = *entries_[i];
    if (e.ended || e.running) continue;
    // Checked ahead of due, so a dead host's routine ends at the next pass of any kind, whatever
    // it waits for.
    if (e.host.alive && !e.host.alive()) {
      end(e);
      continue;
    }
    if (due(e, pass)) step(e);
  }
  --passDepth_;
  compact();
}

bool RoutineScheduler::due(Entry& e, Pass pass) {
  switch (pass) {
    case Pass::Fixed:
      // A routine that yields during pass 7 gets stamp 7 and is refused until a fixed pass
      // numbered 8 or higher.
      return e.wait == Wait::FixedStep && e.stamp < pass_;
    case Pass::EndOfFrame:
      return e.wait == Wait::EndOfFrame && e.stamp < pass_;
    case Pass::Frame:
      break;
  }
  // Even a zero-second wait or an operation that is already done costs one frame.
  if (e.stamp >= frame_) return false;
  switch (e.wait) {
    case Wait::Frame:
      return true;
    case Wait::Seconds:
      return scaledNow_ >= e.deadline;
    case Wait::RealSeconds:
      return realNow_ >= e.deadline;
    case Wait::Async:
      return !e.op || e.op->isDone();
    case Wait::Until:
    case Wait::While:
      try {
        const bool value = (*e.predicate)();
        return e.wait == Wait::Until ? value : !value;
      } catch (...) {
        Log::exception(std::current_exception(), e.host.context);
        end(e);
        return false;
      }
    default:
      return false;
  }
}

void RoutineScheduler::step(Entry& e) {
  e.running = true;
  ++stepDepth_;
  e.wait = Wait::None;
  e.op.reset();
  // Cleared before moveNext, because the function it points to sits in the slot that the next
  // yield overwrites.
  e.predicate = nullptr;
  // Goes on until a wait is accepted or the entry ends. If a parent yields a child that ends
  // without waiting, the child is pushed, run and popped, and the parent advances again, all in
  // this one step.
  while (!e.ended) {
    try {
      IEnumerator& top = *e.stack.back();
      const bool more = top.moveNext();
      if (e.ended) break;  // stopped from inside its own step
      if (!more) {
        e.stack.pop_back();  // a finished nested routine hands back to its parent at once
        if (e.stack.empty()) e.ended = true;
        continue;
      }
      if (acceptYield(e, top.current())) break;
    } catch (...) {
      // Ends the whole stack: an exception from a nested routine, or from a condition tested in
      // acceptYield, is not handed to the parent.
      Log::exception(std::current_exception(), e.host.context);
      e.ended = true;
    }
  }
  --stepDepth_;
  e.running = false;
  if (e.ended) end(e);
}

bool RoutineScheduler::acceptYield(Entry& e, Yielded& y) {
  const auto waitFrame = [&] {
    e.wait = Wait::Frame;
    e.stamp = frame_;
    return true;
  };
  switch (y.index()) {
    case 0:
      return waitFrame();
    case 1: {
      auto& w = std::get<WaitInstruction>(y);
      switch (w.kind) {
        case WaitInstruction::Kind::Seconds:
          e.wait = Wait::Seconds;
          // Counts from the scaled time last given to the scheduler: at 10.0, a wait of 0.5 is due
          // in the first frame pass at 10.5 or later.
          e.deadline = scaledNow_ + w.seconds;
          e.stamp = frame_;
          return true;
        case WaitInstruction::Kind::RealSeconds:
          e.wait = Wait::RealSeconds;
          e.deadline = realNow_ + w.seconds;
          e.stamp = frame_;
          return true;
        case WaitInstruction::Kind::EndOfFrame:
          e.wait = Wait::EndOfFrame;
          e.stamp = pass_;
          return true;
        case WaitInstruction::Kind::FixedStep:
          e.wait = Wait::FixedStep;
          e.stamp = pass_;
          return true;
        case WaitInstruction::Kind::Async:
          e.wait = Wait::Async;
          e.op = w.op;
          e.stamp = frame_;
          return true;
        case WaitInstruction::Kind::Until:
        case WaitInstruction::Kind::While: {
          // Doubles as the value that ends the wait: true for Until, false for While.
          const bool until = w.kind == WaitInstruction::Kind::Until;
          if (!w.predicate) {
            Log::error("Routine yields a wait without a condition; waiting one frame instead.", e.host.context);
            return waitFrame();
          }
          // Like the C# instructions: a condition already met costs no frame.
          if (w.predicate() == until) return false;
          e.wait = until ? Wait::Until : Wait::While;
          // Points into the yielding routine's slot, so that routine must stay alive and suspended
          // while the wait lasts.
          e.predicate = &w.predicate;
          e.stamp = frame_;
          return true;
        }
      }
      return waitFrame();
    }
    case 2:
      Log::error("Routine yields an unsupported object (a framework awaitable); waiting one frame instead.",
                 e.host.context);
      return waitFrame();
    case 3: {
      auto& en = std::get<std::shared_ptr<IEnumerable>>(y);
      if (!en) return waitFrame();
      auto child = en->enumerator();
      if (child) e.stack.push_back(std::move(child));
      return false;
    }
    case 4: {
      // Moved out of the parent's slot, so the stack owns the child.
      auto child = std::move(std::get<std::unique_ptr<IEnumerator>>(y));
      if (!child) return waitFrame();
      e.stack.push_back(std::move(child));
      return false;
    }
    default:
      Log::error("Routine yields an unsupported object \"" + std::get<Unsupported>(y).text +
                     "\"; waiting one frame instead.",
                 e.host.context);
      return waitFrame();
  }
}

void RoutineScheduler::end(Entry& e) {
  e.ended = true;
  e.op.reset();
  e.predicate = nullptr;
  // Moved out first: destructors of routine locals may call back into the scheduler.
  auto dead = std::move(e.stack);
  e.stack.clear();
}

RoutineScheduler::Entry* RoutineScheduler::find(RoutineHandle handle) const {
  if (!handle) return nullptr;
  auto it = std::lower_bound(entries_.begin(), entries_.end(), handle.id,
                             [](const std::unique_ptr<Entry>& e, std::uint64_t id) { return e->id < id; });
  if (it == entries_.end() || (*it)->id != handle.id) return nullptr;
  return it->get();
}

void RoutineScheduler::compact() {
  if (passDepth_ > 0 || stepDepth_ > 0) return;
  // remove_if keeps the survivors in order, so ids stay ascending for find.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->ended && !e->running; }),
                 entries_.end());
}

}  // namespace engine
