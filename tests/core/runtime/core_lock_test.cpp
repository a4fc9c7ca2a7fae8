/*
 * Checks at compile time which callables CoreLock::with accepts, and at run time that it returns
 * their results, keeps their changes and serialises threads. The compile-time part pairs small
 * callables with static_asserts, so a wrongly accepted one stops the build. Results that can be
 * awaited are refused because the awaited work would go on after with has returned and the lock is
 * released.
 */
#include "core/runtime/core_lock.hpp"

#include <coroutine>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <boost/asio/awaitable.hpp>

namespace zelto::core {
namespace {

struct Account {
  std::string name;
  int unread = 0;
};

// What with() must refuse: every way a callable could hand back something to co_await.
struct Awaiter {
  bool await_ready() const noexcept { return true; }
  void await_suspend(std::coroutine_handle<>) const noexcept {}
  void await_resume() const noexcept {}
};
struct MemberCoAwait {
  Awaiter operator co_await() const { return {}; }
};
// Has no members at all: only the free operator below, found through the namespace, makes it
// awaitable, so a check of member functions alone would let it through.
struct FreeCoAwait {};
Awaiter operator co_await(FreeCoAwait) { return {}; }

using plain = decltype([](Account& a) { return a.unread; });
using plain_void = decltype([](Account& a) { a.unread = 0; });
using reader = decltype([](const Account& a) { return a.name; });
using asio_coroutine = decltype([](Account& a) -> boost::asio::awaitable<int> {
  co_return a.unread;
});
using returns_awaiter = decltype([](Account&) { return Awaiter{}; });
using returns_member_co_await = decltype([](Account&) { return MemberCoAwait{}; });
using returns_free_co_await = decltype([](Account&) { return FreeCoAwait{}; });
using wrong_argument = decltype([](int) { return 0; });

static_assert(core_lock_accepts_v<plain, Account>);
static_assert(core_lock_accepts_v<plain_void, Account>);
static_assert(core_lock_accepts_v<reader, Account>);
static_assert(!core_lock_accepts_v<asio_coroutine, Account>);
static_assert(!core_lock_accepts_v<returns_awaiter, Account>);
static_assert(!core_lock_accepts_v<returns_member_co_await, Account>);
static_assert(!core_lock_accepts_v<returns_free_co_await, Account>);
static_assert(!core_lock_accepts_v<wrong_argument, Account>);
// The const form is what a const CoreLock offers, so only callables that can take a const Account
// pass.
static_assert(core_lock_accepts_const_v<reader, Account>);
static_assert(!core_lock_accepts_const_v<plain, Account>, "a writer cannot take const state");

TEST(CoreLock, with_returns_the_callables_result_and_keeps_changes) {
  CoreLock<Account> lock(Account{"ada", 2});
  // The post-increment returns the old value, 2, and leaves 3 in the lock for the const read
  // below.
  const int before = lock.with([](Account& a) { return a.unread++; });
  EXPECT_EQ(before, 2);
  const auto& as_const = lock;
  EXPECT_EQ(as_const.with([](const Account& a) { return a.unread; }), 3);
  // A reference result is copied while the lock is held.
  std::string name = lock.with([](Account& a) -> std::string& { return a.name; });
  name = "changed";
  EXPECT_EQ(lock.with([](const Account& a) { return a.name; }), "ada");
}

TEST(CoreLock, serialises_writers_on_many_threads) {
  CoreLock<Account> lock;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      // The increment is a plain int operation, so any overlap between threads could lose updates
      // and leave the total below 8 * 1000.
      for (int i = 0; i < 1000; ++i) lock.with([](Account& a) { ++a.unread; });
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(lock.with([](const Account& a) { return a.unread; }), 8000);
}

}  // namespace
}  // namespace zelto::core
