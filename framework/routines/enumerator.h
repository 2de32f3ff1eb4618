// The shared empty routine and the flattening of nested routines into one sequence of waits.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/async/routine.h"
#include "engine/async/yielded.h"

namespace Vt::Essentials {

class ReuseableEnumerable;

// Walks a routine and every routine nested in it as one sequence: nested enumerables and
// enumerators run inline, the shared empty routine is skipped, walked pooled lists go back
// to their pool. Elements handed out are null, wait instructions, awaitables or unsupported.
class RecursiveEnumerator final : public engine::IEnumerator {
 public:
  explicit RecursiveEnumerator(std::unique_ptr<engine::IEnumerator> root);
  explicit RecursiveEnumerator(std::shared_ptr<engine::IEnumerable> root);
  // Keeps the root routine inline (no separate allocation).
  explicit RecursiveEnumerator(engine::Routine root);
  RecursiveEnumerator() = default;
  // It points into itself.
  RecursiveEnumerator(const RecursiveEnumerator&) = delete;
  RecursiveEnumerator& operator=(const RecursiveEnumerator&) = delete;
  ~RecursiveEnumerator() override;
  bool moveNext() override;
  engine::Yielded& current() override;
  // NotSupportedError.
  void reset();

 private:
  struct Level {
    std::unique_ptr<engine::IEnumerator> owned;
    std::shared_ptr<ReuseableEnumerable> reusable;
    engine::IEnumerator* it = nullptr;
  };
  void push(engine::Yielded& element);
  bool exhausted();

  Level current_;
  // The first levels live inline; deeper nesting spills into the vector.
  static constexpr std::size_t kInline = 4;
  std::array<Level, kInline> inline_{};
  std::size_t depth_ = 0;
  std::vector<Level> stack_;
  engine::Routine rootRoutine_;
  engine::Yielded none_{};
  engine::Yielded* element_ = &none_;
};

class Enumerator {
 public:
  // One shared empty sequence: nothing to wait for. Recognised by identity.
  static const std::shared_ptr<engine::IEnumerable>& enumerableDoNothing();
  // The shared empty sequence, or a routine that never had a body.
  static bool isDoNothing(const engine::Yielded& element);
  static bool isDoNothing(const engine::Routine& routine) { return routine.done(); }
  static std::unique_ptr<RecursiveEnumerator> recursive(std::unique_ptr<engine::IEnumerator> routine);
};

}  // namespace Vt::Essentials
