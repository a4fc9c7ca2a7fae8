#pragma once
// The key service's relay for device linking: the account's links and the numbered frames
// passed between the two devices of a link. To this side the frames are bytes; what they hold
// belongs to device linking.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "chat-e2e/crypto/bytes.hpp"
#include "core/api/api_client.hpp"
#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"

namespace zelto::e2e {

// No value may be null; the three texts and the flag default when absent.
struct Link {
  core::Uuid id;
  core::Uuid new_device_id;
  std::string device_name;
  std::string platform;
  bool answered = false;
  std::string created_at;  // RFC 3339, as sent
  std::string expires_at;  // RFC 3339, as sent
};

struct Links {
  std::vector<Link> items;
};

struct LinkFrame {
  std::int64_t seq = 0;  // orders the frames of a link
  crypto::Bytes blob;
};

struct LinkFrames {
  std::vector<LinkFrame> items;
};

struct Seq {
  std::int64_t seq = 0;
};

core::json::Status read_json(core::json::Reader& r, Link& out);
core::json::Status read_json(core::json::Reader& r, Links& out);
core::json::Status read_json(core::json::Reader& r, LinkFrame& out);
core::json::Status read_json(core::json::Reader& r, LinkFrames& out);
core::json::Status read_json(core::json::Reader& r, Seq& out);

// The one `Link` record of the answer body of POST v1/e2e/links; only white space may follow it.
// Anything else is "client.protocol".
core::CoreResult<Link> link_record_read(std::string_view body);

// POST v1/e2e/links with no body: a link whose new device is the caller's (the server knows it
// from the token), answered as one `Link` record.
boost::asio::awaitable<core::CoreResult<Link>> api_e2e_link_create(const core::ApiClient& api,
                                                                   std::string_view token);
// GET v1/e2e/links.
boost::asio::awaitable<core::CoreResult<Links>> api_e2e_links(const core::ApiClient& api,
                                                              std::string_view token);
// DELETE v1/e2e/links/{id}; any 2xx answer, its body not read.
boost::asio::awaitable<core::CoreResult<void>> api_e2e_link_delete(const core::ApiClient& api,
                                                                   std::string_view token,
                                                                   core::Uuid link_id);
// GET v1/e2e/links/{id}/frames?after={seq}: the frames after `after`, in the server's order.
boost::asio::awaitable<core::CoreResult<LinkFrames>> api_e2e_link_frames(const core::ApiClient& api,
                                                                         std::string_view token,
                                                                         core::Uuid link_id,
                                                                         std::int64_t after);
// POST v1/e2e/links/{id}/frames {"blob"}; a busy relay's "e2e.link_busy" comes back unchanged.
boost::asio::awaitable<core::CoreResult<Seq>> api_e2e_link_post_frame(const core::ApiClient& api,
                                                                      std::string_view token,
                                                                      core::Uuid link_id,
                                                                      crypto::BytesView frame);

}  // namespace zelto::e2e
