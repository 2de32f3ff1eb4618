/*
 * Checks the Routine coroutine type on its own, without a scheduler. A test calls moveNext to run
 * the body to its next yield, then reads the yielded element from current(), a variant whose
 * alternative tells the kind of yield. moveNext returns false once the body has ended, and from
 * these two calls runFlat unfolds nested enumerators as a caller has to.
 */
#include "engine/async/routine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"

namespace engine {
namespace {

using Trace = std::vector<std::string>;

// The body starts only at the first moveNext, when the caller's temporary string is gone, so
// `name` is taken by value. `t` stays a reference and must outlive the routine.
Routine child(Trace& t, std::string name) {
  t.push_back(name + ".begin");
  co_yield nullptr;
  t.push_back(name + ".end");
}

Routine parent(Trace& t) {
  t.push_back("parent.begin");
  co_yield child(t, "a");
  t.push_back("parent.middle");
  co_yield waitSeconds(2.5f);
  co_return;
}

// Drives a routine the way a runner does: nested enumerators run as a stack.
void runFlat(IEnumerator& root, std::vector<std::size_t>& kinds) {
  std::vector<IEnumerator*> stack{&root};
  // Owns the nested enumerators while the stack holds raw pointers to them. Growth of the vector
  // moves only the owning pointers, so the raw ones stay valid.
  std::vector<std::unique_ptr<IEnumerator>> owned;
  while (!stack.empty()) {
    if (!stack.back()->moveNext()) {
      // The end of a child is not an element: the loop goes straight on with moveNext of its
      // parent.
      stack.pop_back();
      continue;
    }
    // A reference, so that the nested enumerator can be moved out of the element held by the
    // routine.
    auto& y = stack.back()->current();
    if (auto* nested = std::get_if<std::unique_ptr<IEnumerator>>(&y)) {
      owned.push_back(std::move(*nested));
      stack.push_back(owned.back().get());
      continue;
    }
    kinds.push_back(y.index());
  }
}

TEST(Routine, BodyStartsAtFirstMoveNextAndNestsInOrder) {
  Trace t;
  Routine r = parent(t);
  EXPECT_TRUE(t.empty()) << "a routine must be lazy";
  std::vector<std::size_t> kinds;
  runFlat(r, kinds);
  EXPECT_EQ(t, (Trace{"parent.begin", "a.begin", "a.end", "parent.middle"}));
  // null from the child, then the seconds wait of the parent
  ASSERT_EQ(kinds, (std::vector<std::size_t>{0, 1}));
  EXPECT_FALSE(r.moveNext()) << "an ended routine stays ended";
}

TEST(Routine, YieldedElementsKeepTheirKindAndData) {
  auto op = std::shared_ptr<AsyncOperation>();
  int marker = 0;
  struct Awaitable : IYieldBase {};
  auto awaitable = std::make_shared<Awaitable>();
  auto body = [&]() -> Routine {
    co_yield waitRealSeconds(1.5f);
    co_yield waitUntil([&] { return marker == 1; });
    co_yield YieldRef{awaitable, awaitable.get()};
    co_yield Unsupported{"5"};  // a braced temporary holding a string
    co_yield makeRoutine([] { return Routine::empty(); });
    co_yield std::unique_ptr<IEnumerator>(std::make_unique<Routine>());
  };
  Routine r = body();
  ASSERT_TRUE(r.moveNext());
  auto& w = std::get<WaitInstruction>(r.current());
  EXPECT_EQ(w.kind, WaitInstruction::Kind::RealSeconds);
  EXPECT_DOUBLE_EQ(w.seconds, 1.5);
  ASSERT_TRUE(r.moveNext());
  auto& until = std::get<WaitInstruction>(r.current());
  EXPECT_EQ(until.kind, WaitInstruction::Kind::Until);
  // Yielding stores the predicate without calling it. It captures `marker` by reference, so the
  // same stored function changes its answer once `marker` is 1.
  EXPECT_FALSE(until.predicate());
  marker = 1;
  EXPECT_TRUE(until.predicate());
  ASSERT_TRUE(r.moveNext());
  EXPECT_EQ(std::get<YieldRef>(r.current()).ptr, awaitable.get());
  // The owners are the local `awaitable` and the current element. The YieldRef temporary lives in
  // the suspended frame until the next resume, so a copy in place of a move would make the count
  // 3.
  EXPECT_EQ(awaitable.use_count(), 2) << "the yielded reference keeps exactly one extra owner";
  ASSERT_TRUE(r.moveNext());
  EXPECT_EQ(std::get<Unsupported>(r.current()).text, "5");
  ASSERT_TRUE(r.moveNext());
  auto en = std::get<std::shared_ptr<IEnumerable>>(r.current());
  ASSERT_TRUE(en);
  EXPECT_FALSE(en->enumerator()->moveNext());
  ASSERT_TRUE(r.moveNext());
  EXPECT_TRUE(std::get<std::unique_ptr<IEnumerator>>(r.current()));
  EXPECT_FALSE(r.moveNext());
}

TEST(Routine, ExceptionIsRethrownOnceFromMoveNext) {
  int after = 0;
  auto body = [&]() -> Routine {
    co_yield nullptr;
    throw InvalidOperationError("broken");
    ++after;
  };
  Routine r = body();
  ASSERT_TRUE(r.moveNext());
  EXPECT_THROW(r.moveNext(), InvalidOperationError);
  EXPECT_FALSE(r.moveNext());
  EXPECT_EQ(after, 0);
}

TEST(Routine, DestroyingASuspendedRoutineUnwindsItsLocals) {
  int destroyed = 0;
  struct Guard {
    int* n;
    ~Guard() { ++*n; }
  };
  {
    auto body = [](int* n) -> Routine {
      Guard g{n};
      co_yield nullptr;
      co_yield nullptr;
    };
    Routine r = body(&destroyed);
    // The guard exists only after the body has begun; a routine destroyed before its first
    // moveNext would leave the count at 0.
    ASSERT_TRUE(r.moveNext());
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 1);
}

TEST(Routine, EmptyAndFactoryEnumerables) {
  Routine e = Routine::empty();
  EXPECT_FALSE(e.moveNext());
  EXPECT_TRUE(std::holds_alternative<std::monostate>(e.current()));
  EXPECT_FALSE(emptyEnumerable()->enumerator()->moveNext());
  // Both temporaries live until the comparison is done, so equal addresses mean one shared object
  // and not reused memory.
  EXPECT_EQ(emptyEnumerable().get(), emptyEnumerable().get());

  int runs = 0;
  auto en = makeRoutine([&]() -> Routine {
    ++runs;
    co_yield nullptr;
  });
  auto a = en->enumerator();
  auto b = en->enumerator();
  // Asking for an enumerator runs nothing; the count rises at the first moveNext of each.
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(a->moveNext());
  EXPECT_TRUE(b->moveNext());
  EXPECT_EQ(runs, 2) << "each enumerator is a fresh routine";
}

TEST(Routine, MovedFromRoutineIsEmpty) {
  Trace t;
  Routine a = child(t, "x");
  Routine b = std::move(a);
  // The moved-from routine acts like an ended one, while `b` has the frame and starts the body, so
  // the trace holds a single begin.
  EXPECT_FALSE(a.moveNext());
  EXPECT_TRUE(b.moveNext());
  EXPECT_EQ(t, Trace{"x.begin"});
}

}  // namespace
}  // namespace engine
