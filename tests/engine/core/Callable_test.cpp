// Callable: calls what it holds, copies it by value (in place or on the heap), destroys each
// copy once, and is empty where std::function would be.

#include "engine/core/Callable.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace df {
namespace {

int Twice(int v) { return 2 * v; }

struct Counter {
  int value = 0;
  void Add(int v) { value += v; }
};

TEST(Callable, CallsWhatItHolds) {
  const Callable<int(int)> fromPointer = &Twice;
  EXPECT_EQ(fromPointer(4), 8);
  const std::string suffix(100, 'x');  // too big to be held in place
  const Callable<std::string(const std::string&)> heap = [suffix](const std::string& s) {
    return s + suffix;
  };
  EXPECT_EQ(heap("a"), "a" + suffix);
  Counter c;
  const Callable<void(Counter&, int)> member = &Counter::Add;  // held in place
  member(c, 3);
  member(c, 4);
  EXPECT_EQ(c.value, 7);
  // A value it returns is converted to R; a value returned to a void Callable is dropped.
  const Callable<double(int)> widened = [](int v) { return v / 2; };
  EXPECT_EQ(widened(5), 2.0);
  const Callable<void()> dropped = [] { return 5; };
  dropped();
}

TEST(Callable, IsEmptyWhereStdFunctionIs) {
  const Callable<int(int)> none;
  const Callable<int(int)> null = nullptr;
  int (*nullPointer)(int) = nullptr;
  const Callable<int(int)> fromNullPointer = nullPointer;
  const Callable<int(int)> fromEmptyFunction = std::function<int(int)>();
  for (const Callable<int(int)>* f : {&none, &null, &fromNullPointer, &fromEmptyFunction}) {
    EXPECT_FALSE(*f);
    EXPECT_THROW((*f)(1), std::bad_function_call);
  }
  EXPECT_TRUE(Callable<int(int)>(std::function<int(int)>(&Twice)));
}

TEST(Callable, CopiesAreIndependentAndEachIsDestroyedOnce) {
  // The shared_ptr counts the lambda copies alive: one per Callable that holds it.
  auto token = std::make_shared<int>(1);
  {
    Callable<long()> a = [token] { return token.use_count(); };
    EXPECT_EQ(token.use_count(), 2);
    Callable<long()> b = a;
    EXPECT_EQ(token.use_count(), 3);
    Callable<long()> c = std::move(a);
    EXPECT_FALSE(a);  // NOLINT: moved from on purpose
    EXPECT_EQ(token.use_count(), 3);
    b = c;  // the old copy goes, a new one comes
    EXPECT_EQ(token.use_count(), 3);
    b = b;  // NOLINT: self-assignment keeps it
    EXPECT_EQ(b(), 3);
    c = nullptr;
    EXPECT_EQ(token.use_count(), 2);
    a = std::move(b);
    EXPECT_EQ(a(), 2);
  }
  EXPECT_EQ(token.use_count(), 1);
}

}  // namespace
}  // namespace df
