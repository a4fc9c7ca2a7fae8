/*
 * Uploads this device's key packages, claims those of other people, and keeps the server's stock
 * filled. The two request functions only build a JSON body and parse the reply.
 * e2e_top_up_key_packages joins the upload call with the client that makes the packages, and is
 * steered by the free count each upload answers.
 */
#include "core/e2e/key_packages.hpp"

#include "chat-e2e/client/key_packages.hpp"
#include "core/base/base64.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/engine_suite.hpp"
#include "core/e2e/key_service_reply.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::e2e {

namespace json = core::json;

json::Status read_json(json::Reader& r, Free& out) {
  return json::read_record_or_array(r, json::required("free", out.free));
}

// Each item names both person and device, so packages of several devices of one person can be told
// apart.
json::Status read_json(json::Reader& r, ClaimedKeyPackage& out) {
  return json::read_record_or_array(r, json::required("user_id", out.user_id),
                                    json::required("device_id", out.device_id),
                                    json::required("key_package", out.key_package, b64_field_read));
}

json::Status read_json(json::Reader& r, Claimed& out) {
  return json::read_record_or_array(r, json::required("items", out.items));
}

boost::asio::awaitable<core::CoreResult<Free>> api_e2e_post_key_packages(
    const core::ApiClient& api, std::string_view token, std::vector<crypto::Bytes> key_packages) {
  json::Writer body;
  body.begin_object();
  body.key("key_packages");
  body.begin_array();
  // JSON strings cannot hold raw bytes, so each package travels as base64 text.
  for (const crypto::Bytes& package : key_packages) body.value(core::base64_encode(package));
  body.end_array();
  body.end_object();
  auto request = e2e_request(api, "POST", "v1/e2e/key-packages", token);
  request.json_body(body.take());
  co_return co_await e2e_send_json<Free>(std::move(request));
}

boost::asio::awaitable<core::CoreResult<Claimed>> api_e2e_claim_key_packages(
    const core::ApiClient& api, std::string_view token, std::vector<core::Uuid> user_ids,
    std::uint16_t suite) {
  json::Writer body;
  body.begin_object();
  body.field("suite", suite);
  body.field("user_ids", user_ids);
  body.end_object();
  auto request = e2e_request(api, "POST", "v1/e2e/key-packages/claim", token);
  request.json_body(body.take());
  co_return co_await e2e_send_json<Claimed>(std::move(request));
}

namespace {

// Matches this one code only; every other upload error still reaches the caller.
bool stock_full(const core::CoreError& error) {
  return core::err_code(error) == code_key_packages_full;
}

}  // namespace

// Uploads a single package first, because the reply to an upload is where the free count comes
// from, and then refills if that count is low. If the low mark were 20 and the stock 100, a count
// of 21 would end the call and a count of 20 would add 80 more.
boost::asio::awaitable<core::CoreResult<void>> e2e_top_up_key_packages(E2eEngine& engine,
                                                                       EngineState& state,
                                                                       std::string_view token) {
  // Comes before any package is made; a failure here ends the call with nothing made or uploaded.
  auto settled = co_await e2e_settle_suite(engine, state, token);
  if (!settled) co_return core::fail(std::move(settled).error());
  auto first = chat_e2e::client_make_key_packages(state.client, 1);
  if (!first.ok()) co_return core::fail(e2e_error_to_core(first.error()));
  auto uploaded = co_await api_e2e_post_key_packages(engine.api(), token, first.value());
  if (!uploaded) {
    // A full stock means there is nothing to top up, so it counts as success.
    if (stock_full(uploaded.error())) co_return core::CoreResult<void>{};
    co_return core::fail(std::move(uploaded).error());
  }
  // Past this test the count is at most key_packages_low, so the subtraction below cannot go under
  // zero as long as key_packages_stock is not smaller than that mark.
  if (uploaded->free > key_packages_low) co_return core::CoreResult<void>{};
  auto refill =
      chat_e2e::client_make_key_packages(state.client, key_packages_stock - uploaded->free);
  if (!refill.ok()) co_return core::fail(e2e_error_to_core(refill.error()));
  auto refilled = co_await api_e2e_post_key_packages(engine.api(), token, refill.value());
  // The stock may have filled up since the first upload, so a full answer is a success here as
  // well.
  if (!refilled && !stock_full(refilled.error())) co_return core::fail(std::move(refilled).error());
  co_return core::CoreResult<void>{};
}

}  // namespace zelto::e2e
