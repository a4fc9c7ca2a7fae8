#pragma once
// Making, changing, reading, joining, leaving and finding spaces. Each is one authorised request;
// the four that change something then refresh the space and chat lists. Names, icons and member
// lists go to the server as they are, and its refusals come back with their codes.

#include <optional>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/records/pages.hpp"
#include "core/records/space.hpp"

namespace zelto::chat {

class CoreClient;

struct NewSpace {
  std::string name;
  std::optional<std::string> icon;
  bool open = false;
  std::vector<core::Uuid> member_ids;
  bool company = false;
};

// Arguments are taken by value: the work runs after the caller has returned.

// POST v1/spaces; answers the id of the space the server made.
boost::asio::awaitable<core::CoreResult<core::Uuid>> spaces_create(CoreClient& client,
                                                                   NewSpace space);
// PATCH v1/spaces/{id} with the given texts trimmed ({} when neither is given); answers the
// space as the server answered the change.
boost::asio::awaitable<core::CoreResult<core::Space>> spaces_update(
    CoreClient& client, core::Uuid space_id, std::optional<std::string> name,
    std::optional<std::string> icon);
boost::asio::awaitable<core::CoreResult<core::Space>> spaces_get(CoreClient& client,
                                                                 core::Uuid space_id);
boost::asio::awaitable<core::CoreResult<void>> spaces_join(CoreClient& client, core::Uuid space_id);
// Removes the signed-in person's own membership.
boost::asio::awaitable<core::CoreResult<void>> spaces_leave(CoreClient& client,
                                                            core::Uuid space_id);
// One page of the open spaces the person can join; nothing is stored.
boost::asio::awaitable<core::CoreResult<core::Page<core::Space>>> spaces_browse_page(
    CoreClient& client, std::string search, std::optional<std::string> cursor);

// The request bodies, keys in ascending byte order.
std::string new_space_body(const NewSpace& space);
std::string space_update_body(const std::optional<std::string>& name,
                              const std::optional<std::string>& icon);

}  // namespace zelto::chat
