/*
 * Lists, makes and joins channels through the authorised call. Making and joining differ in path
 * and body alone, so both go through change_and_keep, which posts the request and hands the
 * answered chat to the conversation store. Listing bypasses the store and returns the page as it
 * was answered.
 */
#include "core/chat/spaces/channels.hpp"

#include <utility>

#include "core/chat/client/core_client.hpp"
#include "core/chat/list/conversation_store.hpp"
#include "core/chat/spaces/paged_path.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

// A failed call returns before anything is stored, and a failure to store is passed on as well, so
// an id means that both steps succeeded. Path and body are taken by value because they must last
// in this frame until the call is awaited.
asio::awaitable<core::CoreResult<core::Uuid>> change_and_keep(CoreClient& client, std::string path,
                                                              std::optional<std::string> body) {
  auto calling = core::chat_authorized_call<core::Conversation>(client.session(), "POST", path,
                                                                std::move(body));
  auto answer = co_await std::move(calling);
  if (!answer) co_return core::fail(std::move(answer).error());
  auto storing = chat_store_conversation(client, std::move(answer).value());
  co_return co_await std::move(storing);
}

}  // namespace

asio::awaitable<core::CoreResult<core::Page<core::ChannelCard>>> spaces_channels_page(
    CoreClient& client, core::Uuid space_id, std::string search,
    std::optional<std::string> cursor) {
  const std::string path = "v1/spaces/" + space_id.to_string() + "/channels";
  co_return co_await core::chat_authorized_call<core::Page<core::ChannelCard>>(
      client.session(), "GET", paged_path(path, search, cursor));
}

asio::awaitable<core::CoreResult<core::Uuid>> spaces_create_channel(CoreClient& client,
                                                                    core::Uuid space_id,
                                                                    NewChannel channel) {
  auto changing = change_and_keep(client, "v1/spaces/" + space_id.to_string() + "/channels",
                                  new_channel_body(channel));
  co_return co_await std::move(changing);
}

asio::awaitable<core::CoreResult<core::Uuid>> spaces_join_channel(CoreClient& client,
                                                                  core::Uuid conversation_id) {
  // The empty braces are an absent body, not an empty text: joining sends nothing beyond the path.
  auto changing =
      change_and_keep(client, "v1/conversations/" + conversation_id.to_string() + "/join", {});
  co_return co_await std::move(changing);
}

}  // namespace zelto::chat
