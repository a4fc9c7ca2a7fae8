#pragma once
// The key service's requests about one chat's group: its start, its commits, its record and its
// current GroupInfo.
//   POST v1/conversations/{id}/e2e/start   {group_id, suite, commit?, welcome?, group_info?}
//   POST v1/conversations/{id}/e2e/commit  {commit, welcome?, group_info?}
//   GET  v1/conversations/{id}/e2e         the chat's `Group`
//   GET  v1/conversations/{id}/e2e/group-info
// Absent parts are left out of the bodies, never written as null. Each answers the request's
// own error (the server's code and status kept); an answer that does not read is
// "client.protocol".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "chat-e2e/crypto/bytes.hpp"
#include "core/api/api_client.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"

namespace zelto::e2e {

// The epoch the server recorded for a start or a commit, when it says.
struct Accepted {
  std::optional<std::int64_t> epoch;
};

// A chat's group at the key service.
struct Group {
  core::Uuid conversation_id;
  std::optional<crypto::Bytes> group_id;  // none while the chat has no group
  std::optional<std::uint16_t> suite;
  std::int64_t epoch = 0;
  std::int64_t last_seq = 0;
};

// The group's current GroupInfo, as an MLS message.
struct Gi {
  crypto::Bytes group_info;
};

core::json::Status read_json(core::json::Reader& r, Accepted& out);
core::json::Status read_json(core::json::Reader& r, Group& out);
core::json::Status read_json(core::json::Reader& r, Gi& out);

struct StartRequest {
  crypto::Bytes group_id;
  std::uint16_t suite = 16;
  std::optional<crypto::Bytes> commit;
  std::optional<crypto::Bytes> welcome;
  std::optional<crypto::Bytes> group_info;
};

struct CommitRequest {
  crypto::Bytes commit;
  std::optional<crypto::Bytes> welcome;
  std::optional<crypto::Bytes> group_info;
};

// The bodies as sent, keys in the order above.
std::string start_request_body(const StartRequest& start);
std::string commit_request_body(const CommitRequest& commit);

boost::asio::awaitable<core::CoreResult<Accepted>> api_e2e_start(const core::ApiClient& api,
                                                                 std::string_view token,
                                                                 core::Uuid chat_id,
                                                                 StartRequest start);
boost::asio::awaitable<core::CoreResult<Accepted>> api_e2e_commit(const core::ApiClient& api,
                                                                  std::string_view token,
                                                                  core::Uuid chat_id,
                                                                  CommitRequest commit);
boost::asio::awaitable<core::CoreResult<Group>> api_e2e_group(const core::ApiClient& api,
                                                              std::string_view token,
                                                              core::Uuid chat_id);
boost::asio::awaitable<core::CoreResult<Gi>> api_e2e_group_info(const core::ApiClient& api,
                                                                std::string_view token,
                                                                core::Uuid chat_id);

}  // namespace zelto::e2e
