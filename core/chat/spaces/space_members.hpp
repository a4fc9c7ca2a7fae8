#pragma once
// The members of a space: read page by page, added, removed and given roles. Adding and removing
// change a space's member count and managers, so the space list is fetched again after them.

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

// Arguments are taken by value: the work runs after the caller has returned.

boost::asio::awaitable<core::CoreResult<core::Page<core::SpaceMember>>> spaces_members_list(
    CoreClient& client, core::Uuid space_id, std::string search, std::optional<std::string> cursor);
boost::asio::awaitable<core::CoreResult<void>> spaces_add_members(CoreClient& client,
                                                                  core::Uuid space_id,
                                                                  std::vector<core::Uuid> user_ids);
boost::asio::awaitable<core::CoreResult<void>> spaces_remove_member(CoreClient& client,
                                                                    core::Uuid space_id,
                                                                    core::Uuid user_id);
// The role goes as the page gave it: the server knows which roles there are.
boost::asio::awaitable<core::CoreResult<void>> spaces_set_role(CoreClient& client,
                                                               core::Uuid space_id,
                                                               core::Uuid user_id,
                                                               std::string role);

}  // namespace zelto::chat
