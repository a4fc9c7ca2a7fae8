/*
 * Creates, changes, joins, leaves, reads and lists spaces through the authorised call. The four
 * operations that change something share one course: await the call, return its error at once if
 * it failed, and otherwise await spaces_refresh_after_change before answering. A caller that
 * resumes with success therefore does so after the refresh, not before it. spaces_get and
 * spaces_browse_page hand back what the server answered and refresh nothing.
 */
#include "core/chat/spaces/space_changes.hpp"

#include <utility>

#include "core/base/text_trim.hpp"
#include "core/chat/client/core_client.hpp"
#include "core/chat/spaces/paged_path.hpp"
#include "core/chat/spaces/space_refresh.hpp"
#include "core/json/json_writer.hpp"
#include "core/session/authorized_call.hpp"

namespace zelto::chat {

namespace asio = boost::asio;

namespace {

std::string space_path(core::Uuid space_id) { return "v1/spaces/" + space_id.to_string(); }

}  // namespace

// A company space overrides two of the choices: with company true and open false, member_ids is
// still sent empty and visibility is still "open". A blank icon is left out, while any other icon
// is sent untrimmed.
std::string new_space_body(const NewSpace& space) {
  core::json::Writer w;
  w.begin_object();
  if (space.icon && !core::trim_white_space(*space.icon).empty()) w.field("icon", *space.icon);
  w.field("is_company", space.company);
  // Everyone belongs to the company space, so it takes no member list.
  w.field("member_ids", space.company ? std::vector<core::Uuid>{} : space.member_ids);
  w.field("name", core::trim_white_space(space.name));
  w.field("visibility", space.open || space.company ? "open" : "private");
  w.end_object();
  return w.take();
}

// An absent value leaves its key out of the body. A blank one is sent as an empty string, unlike
// the blank icon of a new space, which is dropped. With neither value the body is an empty object.
std::string space_update_body(const std::optional<std::string>& name,
                              const std::optional<std::string>& icon) {
  core::json::Writer w;
  w.begin_object();
  if (icon) w.field("icon", core::trim_white_space(*icon));
  if (name) w.field("name", core::trim_white_space(*name));
  w.end_object();
  return w.take();
}

asio::awaitable<core::CoreResult<core::Uuid>> spaces_create(CoreClient& client, NewSpace space) {
  auto calling = core::chat_authorized_call<core::Space>(client.session(), "POST", "v1/spaces",
                                                         new_space_body(space));
  auto created = co_await std::move(calling);
  if (!created) co_return core::fail(std::move(created).error());
  // Nothing the refresh yields is read: once the server has made the space, its id is the answer.
  auto refreshing = spaces_refresh_after_change(client, true);
  co_await std::move(refreshing);
  co_return created->id;
}

asio::awaitable<core::CoreResult<core::Space>> spaces_update(CoreClient& client,
                                                             core::Uuid space_id,
                                                             std::optional<std::string> name,
                                                             std::optional<std::string> icon) {
  // The call reads its path when it runs, so the path lives in this frame.
  const std::string path = space_path(space_id);
  auto calling = core::chat_authorized_call<core::Space>(client.session(), "PATCH", path,
                                                         space_update_body(name, icon));
  auto changed = co_await std::move(calling);
  if (!changed) co_return changed;
  auto refreshing = spaces_refresh_after_change(client, true);
  co_await std::move(refreshing);
  co_return changed;
}

asio::awaitable<core::CoreResult<core::Space>> spaces_get(CoreClient& client, core::Uuid space_id) {
  // The temporary path lives until this whole co_await expression ends, so it needs no variable of
  // its own, unlike in the functions that keep the call first and await it in a later statement.
  co_return co_await core::chat_authorized_call<core::Space>(client.session(), "GET",
                                                             space_path(space_id));
}

asio::awaitable<core::CoreResult<void>> spaces_join(CoreClient& client, core::Uuid space_id) {
  const std::string path = space_path(space_id) + "/join";
  auto calling = core::chat_authorized_call<core::Space>(client.session(), "POST", path);
  auto joined = co_await std::move(calling);
  // The space in the answer is not passed on; the caller learns of success or gets the error.
  if (!joined) co_return core::fail(std::move(joined).error());
  auto refreshing = spaces_refresh_after_change(client, true);
  co_await std::move(refreshing);
  co_return core::CoreResult<void>{};
}

asio::awaitable<core::CoreResult<void>> spaces_leave(CoreClient& client, core::Uuid space_id) {
  // Leaving means deleting one's own membership, so the path needs the signed-in user's id.
  // Without a user the function ends with wrong_state before the DELETE is built, and nothing is
  // refreshed.
  const std::optional<core::Me> me = co_await core::session_current_me(client.session());
  if (!me) co_return core::fail(core::CoreError::wrong_state());
  const std::string path = space_path(space_id) + "/members/" + me->id.to_string();
  auto calling = core::chat_authorized_call<void>(client.session(), "DELETE", path);
  auto left = co_await std::move(calling);
  if (!left) co_return left;
  auto refreshing = spaces_refresh_after_change(client, true);
  co_await std::move(refreshing);
  co_return core::CoreResult<void>{};
}

asio::awaitable<core::CoreResult<core::Page<core::Space>>> spaces_browse_page(
    CoreClient& client, std::string search, std::optional<std::string> cursor) {
  co_return co_await core::chat_authorized_call<core::Page<core::Space>>(
      client.session(), "GET", paged_path("v1/spaces/browse", search, cursor));
}

}  // namespace zelto::chat
