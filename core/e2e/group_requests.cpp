/*
 * Builds the key service's requests about a chat's group and reads their replies. Each api
 * function makes the path, attaches the token and, for a POST, a JSON body, then awaits a typed
 * reply whose fields the read_json overloads map. Binary values travel as base64 text in both
 * directions.
 */
#include "core/e2e/group_requests.hpp"

#include <string>

#include "core/base/base64.hpp"
#include "core/e2e/key_service_reply.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::e2e {

namespace json = core::json;

namespace {

// Tests presence, not length: an absent value writes no key, while a present but empty one still
// writes the key with an empty string.
void bytes_field_if(json::Writer& body, std::string_view name,
                    const std::optional<crypto::Bytes>& bytes) {
  if (bytes) body.field(name, core::base64_encode(*bytes));
}

// The rest brings its own leading slash: "/commit" gives v1/conversations/{id}/e2e/commit, and an
// empty rest gives the path of the group record itself.
std::string chat_path(core::Uuid chat_id, std::string_view rest) {
  return "v1/conversations/" + uuid_text(chat_id) + "/e2e" + std::string(rest);
}

}  // namespace

// Epoch is optional, so an acceptance without one still reads and leaves it unset; callers must
// not take that for epoch 0.
json::Status read_json(json::Reader& r, Accepted& out) {
  return json::read_record_or_array(r, json::optional("epoch", out.epoch));
}

// Group id and suite may be missing, as for a chat that has no group yet, but the epoch and
// last_seq must be there, so their default 0 never stands in for a missing field.
json::Status read_json(json::Reader& r, Group& out) {
  return json::read_record_or_array(
      r, json::required("conversation_id", out.conversation_id),
      json::optional("group_id", out.group_id, b64_field_read), json::optional("suite", out.suite),
      json::required("epoch", out.epoch), json::required("last_seq", out.last_seq));
}

json::Status read_json(json::Reader& r, Gi& out) {
  return json::read_record_or_array(r,
                                    json::required("group_info", out.group_info, b64_field_read));
}

// Keys are written in call order, so moving a line changes the body's text. The suite goes out as
// a number, unlike the base64 fields around it.
std::string start_request_body(const StartRequest& start) {
  json::Writer body;
  body.begin_object();
  body.field("group_id", core::base64_encode(start.group_id));
  body.field("suite", start.suite);
  bytes_field_if(body, "commit", start.commit);
  bytes_field_if(body, "welcome", start.welcome);
  bytes_field_if(body, "group_info", start.group_info);
  body.end_object();
  return body.take();
}

std::string commit_request_body(const CommitRequest& commit) {
  json::Writer body;
  body.begin_object();
  // The commit is written unconditionally here because a commit request cannot exist without one,
  // whereas a start may leave it out.
  body.field("commit", core::base64_encode(commit.commit));
  bytes_field_if(body, "welcome", commit.welcome);
  bytes_field_if(body, "group_info", commit.group_info);
  body.end_object();
  return body.take();
}

// The start request is taken by value, so the coroutine owns its bytes even though it may run
// after the caller's expression has ended. The api and token are only borrowed and must stay alive
// until the reply.
boost::asio::awaitable<core::CoreResult<Accepted>> api_e2e_start(const core::ApiClient& api,
                                                                 std::string_view token,
                                                                 core::Uuid chat_id,
                                                                 StartRequest start) {
  auto request = e2e_request(api, "POST", chat_path(chat_id, "/start"), token);
  request.json_body(start_request_body(start));
  co_return co_await e2e_send_json<Accepted>(std::move(request));
}

boost::asio::awaitable<core::CoreResult<Accepted>> api_e2e_commit(const core::ApiClient& api,
                                                                  std::string_view token,
                                                                  core::Uuid chat_id,
                                                                  CommitRequest commit) {
  auto request = e2e_request(api, "POST", chat_path(chat_id, "/commit"), token);
  request.json_body(commit_request_body(commit));
  co_return co_await e2e_send_json<Accepted>(std::move(request));
}

boost::asio::awaitable<core::CoreResult<Group>> api_e2e_group(const core::ApiClient& api,
                                                              std::string_view token,
                                                              core::Uuid chat_id) {
  auto request = e2e_request(api, "GET", chat_path(chat_id, ""), token);
  co_return co_await e2e_send_json<Group>(std::move(request));
}

boost::asio::awaitable<core::CoreResult<Gi>> api_e2e_group_info(const core::ApiClient& api,
                                                                std::string_view token,
                                                                core::Uuid chat_id) {
  auto request = e2e_request(api, "GET", chat_path(chat_id, "/group-info"), token);
  co_return co_await e2e_send_json<Gi>(std::move(request));
}

}  // namespace zelto::e2e
