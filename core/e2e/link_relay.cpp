/*
 * Talks to the key service about links: each call builds a request with the caller's token, sends
 * it and turns the JSON answer into the header's structs through the `read_json` overloads.
 * Creating a link takes the raw answer and parses it with `link_record_read`, deleting one expects
 * no value back, and the other calls parse through `e2e_send_json`. Nothing is kept here between
 * calls, so the caller holds the link id and the number of the last frame it saw.
 */
#include "core/e2e/link_relay.hpp"

#include "core/base/base64.hpp"
#include "core/e2e/key_service_reply.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::e2e {

namespace json = core::json;

// The fields that may be absent are reset first, so a record without them reads as empty texts and
// false even when `out` held another link before.
json::Status read_json(json::Reader& r, Link& out) {
  out.device_name.clear();
  out.platform.clear();
  out.answered = false;
  return json::read_record_or_array(
      r, json::required("id", out.id), json::required("new_device_id", out.new_device_id),
      json::defaulted("device_name", out.device_name), json::defaulted("platform", out.platform),
      json::defaulted("answered", out.answered), json::required("created_at", out.created_at),
      json::required("expires_at", out.expires_at));
}

json::Status read_json(json::Reader& r, Links& out) {
  return json::read_record_or_array(r, json::required("items", out.items));
}

// The blob has its own field reader because it travels as text in JSON and is held as bytes here.
// `api_e2e_link_post_frame` does the opposite conversion when it sends one.
json::Status read_json(json::Reader& r, LinkFrame& out) {
  return json::read_record_or_array(r, json::required("seq", out.seq),
                                    json::required("blob", out.blob, b64_field_read));
}

json::Status read_json(json::Reader& r, LinkFrames& out) {
  return json::read_record_or_array(r, json::required("items", out.items));
}

json::Status read_json(json::Reader& r, Seq& out) {
  return json::read_record_or_array(r, json::required("seq", out.seq));
}

// A parse failure is mapped by `e2e_decode_failure`, so callers handle one kind of error for both
// a failed request and an unreadable answer.
core::CoreResult<Link> link_record_read(std::string_view body) {
  auto record = json::read_document<Link>(body);
  if (!record) return core::fail(e2e_decode_failure(record.error()));
  return std::move(record).value();
}

namespace {

// Has no leading slash, like the other paths here. Frame calls append to it, giving
// "v1/e2e/links/{id}/frames".
std::string link_path(core::Uuid link_id) { return "v1/e2e/links/" + uuid_text(link_id); }

}  // namespace

boost::asio::awaitable<core::CoreResult<Link>> api_e2e_link_create(const core::ApiClient& api,
                                                                   std::string_view token) {
  auto request = e2e_request(api, "POST", "v1/e2e/links", token);
  auto response = co_await core::api_send(std::move(request));
  // A failed request returns its own error unchanged; the body is parsed only after a successful
  // answer.
  if (!response) co_return core::fail(std::move(response).error());
  co_return link_record_read(response->body);
}

boost::asio::awaitable<core::CoreResult<Links>> api_e2e_links(const core::ApiClient& api,
                                                              std::string_view token) {
  auto request = e2e_request(api, "GET", "v1/e2e/links", token);
  co_return co_await e2e_send_json<Links>(std::move(request));
}

boost::asio::awaitable<core::CoreResult<void>> api_e2e_link_delete(const core::ApiClient& api,
                                                                   std::string_view token,
                                                                   core::Uuid link_id) {
  auto request = e2e_request(api, "DELETE", link_path(link_id), token);
  co_return co_await core::api_send_empty(std::move(request));
}

// The number goes into the query in decimal, so 7 is sent as `after=7`. Both session records keep
// it as `after_seq`, which starts at 0.
boost::asio::awaitable<core::CoreResult<LinkFrames>> api_e2e_link_frames(const core::ApiClient& api,
                                                                         std::string_view token,
                                                                         core::Uuid link_id,
                                                                         std::int64_t after) {
  auto request = e2e_request(api, "GET", link_path(link_id) + "/frames", token);
  request.query({{"after", std::to_string(after)}});
  co_return co_await e2e_send_json<LinkFrames>(std::move(request));
}

// The frame is copied into the JSON body as base64 before the request goes out. An asio awaitable
// does not run until it is awaited, so the bytes behind `frame` and `token` must still be alive
// then. The answer gives the number the relay assigned.
boost::asio::awaitable<core::CoreResult<Seq>> api_e2e_link_post_frame(const core::ApiClient& api,
                                                                      std::string_view token,
                                                                      core::Uuid link_id,
                                                                      crypto::BytesView frame) {
  json::Writer body;
  body.begin_object();
  body.field("blob", core::base64_encode(frame));
  body.end_object();
  auto request = e2e_request(api, "POST", link_path(link_id) + "/frames", token);
  request.json_body(body.take());
  co_return co_await e2e_send_json<Seq>(std::move(request));
}

}  // namespace zelto::e2e
