#pragma once
// The answer of a sticker command that gives back the server's record: its page form, or the
// failure.

#include <utility>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/json/json_writer.hpp"
#include "desktop/commands/client_command.hpp"

namespace zelto::desktop {

// The client travels with the coroutine, so it outlives the work.
template <class T>
boost::asio::awaitable<CommandOutcome> answer_sticker_record(
    boost::asio::awaitable<core::CoreResult<T>> work, ChatClient) {
  auto record = co_await std::move(work);
  if (!record) co_return command_failure(record.error());
  co_return RawJson::from_writer(core::json::to_json(*record));
}

}  // namespace zelto::desktop
