/*
 * Runs the device tidy over the chats marked encrypted in the list, either awaited directly or as
 * a detached task. Two flags in the sync state steer it: one keeps a second task from starting
 * while one runs, the other records that a tidy succeeded. The task owns the core and the port
 * through shared pointers, so both outlive the run.
 */
#include "core/e2e/chats_put_in_order.hpp"

#include <utility>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "core/base/log.hpp"
#include "core/e2e/device_tidy.hpp"
#include "core/e2e/engine_authorised.hpp"
#include "core/e2e/engine_open.hpp"
#include "core/e2e/engine_port.hpp"

namespace zelto::e2e {

namespace {

boost::asio::awaitable<void> put_in_order_task(std::shared_ptr<chat::CoreClient> client,
                                               std::shared_ptr<EnginePort> e2e) {
  // Cleared however the run ends, so a later pass may start the next one.
  struct Running {
    std::atomic<bool>& flag;
    // The destructor runs on a normal end and when an exception unwinds the coroutine.
    ~Running() { flag = false; }
  } running{e2e->sync_state().put_in_order_running};
  auto ordering = e2e_chats_put_in_order(*client, *e2e);
  co_await std::move(ordering);
}

}  // namespace

boost::asio::awaitable<void> e2e_chats_put_in_order(chat::CoreClient& client, EnginePort& e2e) {
  auto opening = e2e_engine_open(e2e.engine_ptr());
  auto opened = co_await std::move(opening);
  if (!opened) co_return;

  // The ids are copied out under the core lock, which is released before the tidy makes its
  // requests.
  std::vector<core::Uuid> encrypted = client.chat().with([](const chat::ChatState& state) {
    std::vector<core::Uuid> ids;
    for (const auto& [id, row] : state.list.conversations) {
      if (row.encrypted) ids.push_back(id);
    }
    return ids;
  });
  E2eEngine& engine = e2e.engine();
  auto start = [&engine, &encrypted](const base::SecretString& token) {
    return e2e_groups_tidy_devices(engine, token.clone(), std::move(encrypted));
  };
  auto tidying = e2e_authorised(client.session(), std::move(start));
  auto tidied = co_await std::move(tidying);
  if (!tidied) {
    core::log::info("e2e", "encrypted chats not put in order",
                    {{"code", core::err_code(tidied.error())}});
    co_return;
  }
  // Set only after a tidy that succeeded; the early returns above leave it untouched.
  e2e.sync_state().chats_in_order = true;
}

void e2e_start_put_in_order_task(chat::CoreClient& client, EnginePort& e2e) {
  std::shared_ptr<chat::CoreClient> strong = client.weak_self().lock();
  if (!strong) return;
  // Tests and sets the flag in one step, so of two callers at once only one starts a task. It
  // comes after the check for a live core, because an earlier return would leave the flag set with
  // no task to clear it.
  if (e2e.sync_state().put_in_order_running.exchange(true)) return;
  boost::asio::co_spawn(client.session().executor(),
                        put_in_order_task(std::move(strong), e2e.shared_from_this()),
                        boost::asio::detached);
}

}  // namespace zelto::e2e
