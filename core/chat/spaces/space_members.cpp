/*
 * Turns each member operation into one authorised request under v1/spaces/{id}/members. Listing
 * and setting a role hand the call's result straight back. Adding and removing wait until the
 * server has accepted the change, then fetch the space list again before they finish; a refused
 * change returns its error and skips that fetch.
 */
#include "core/chat/spaces/space_members.hpp"

#include <utility>

#include "core/chat/client/core_client.hpp"
#include "core/chat/spaces/paged_path.hpp"
#include "core/chat/spaces/space_refresh.hpp"
#include "core/json/json_writer.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

std::string members_path(core::Uuid space_id) {
  return "v1/spaces/" + space_id.to_string() + "/members";
}

std::string member_path(core::Uuid space_id, core::Uuid user_id) {
  return members_path(space_id) + "/" + user_id.to_string();
}

}  // namespace

asio::awaitable<core::CoreResult<core::Page<core::SpaceMember>>> spaces_members_list(
    CoreClient& client, core::Uuid space_id, std::string search,
    std::optional<std::string> cursor) {
  // The path is a temporary, which lives until this whole expression ends, the wait included.
  // Splitting the call from its co_await would need a named path, as in spaces_add_members.
  co_return co_await core::chat_authorized_call<core::Page<core::SpaceMember>>(
      client.session(), "GET", paged_path(members_path(space_id), search, cursor));
}

asio::awaitable<core::CoreResult<void>> spaces_add_members(CoreClient& client, core::Uuid space_id,
                                                           std::vector<core::Uuid> user_ids) {
  core::json::Writer w;
  w.begin_object();
  w.field("user_ids", user_ids);
  w.end_object();
  // The call reads its path when it runs, so the path lives in this frame.
  const std::string path = members_path(space_id);
  // Nothing is sent until the co_await below. The space in the answer only has to parse: its value
  // is dropped and the list fetch brings the new state.
  auto calling = core::chat_authorized_call<core::Space>(client.session(), "POST", path, w.take());
  auto added = co_await std::move(calling);
  if (!added) co_return core::fail(std::move(added).error());
  // Has no result to check, so an accepted change reports success even when this fetch fails.
  auto refreshing = spaces_refresh_after_change(client, false);
  co_await std::move(refreshing);
  co_return core::CoreResult<void>{};
}

asio::awaitable<core::CoreResult<void>> spaces_remove_member(CoreClient& client,
                                                             core::Uuid space_id,
                                                             core::Uuid user_id) {
  const std::string path = member_path(space_id, user_id);
  auto calling = core::chat_authorized_call<void>(client.session(), "DELETE", path);
  auto removed = co_await std::move(calling);
  // Already a CoreResult<void>, so it goes back as it is; spaces_add_members has to rewrap its
  // error because its call yields a Space.
  if (!removed) co_return removed;
  auto refreshing = spaces_refresh_after_change(client, false);
  co_await std::move(refreshing);
  co_return core::CoreResult<void>{};
}

asio::awaitable<core::CoreResult<void>> spaces_set_role(CoreClient& client, core::Uuid space_id,
                                                        core::Uuid user_id, std::string role) {
  core::json::Writer w;
  w.begin_object();
  w.field("role", role);
  w.end_object();
  // Goes to v1/spaces/{space}/members/{user}/role, and the space list is not fetched afterwards.
  co_return co_await core::chat_authorized_call<void>(
      client.session(), "PUT", member_path(space_id, user_id) + "/role", w.take());
}

}  // namespace zelto::chat
