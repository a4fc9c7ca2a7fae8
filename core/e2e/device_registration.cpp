/*
 * Gives this device an identity if it has none, has the account key sign a certificate over that
 * identity, its suite and its signature key, and sends key and certificate to the key service. A
 * later run finds the stored identity and takes its key instead of making a new one.
 */
#include "core/e2e/device_registration.hpp"

#include "chat-e2e/client/device_certificate.hpp"
#include "chat-e2e/client/device_identity.hpp"
#include "chat-e2e/client/device_signer.hpp"
#include "chat-e2e/crypto/ed25519.hpp"
#include "core/base/base64.hpp"
#include "core/e2e/engine_errors.hpp"
#include "core/e2e/engine_suite.hpp"
#include "core/e2e/key_service_reply.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::e2e {

namespace {

using chat_e2e::E2eError;

// The key and certificate are raw bytes, hence the base64. The user and device ids are not fields
// here; they enter only through the bytes the certificate signs.
std::string registration_body(std::uint16_t suite, crypto::BytesView signature_key,
                              crypto::BytesView certificate) {
  core::json::Writer body;
  body.begin_object();
  body.field("suite", suite);
  body.field("signature_key", core::base64_encode(signature_key));
  body.field("certificate", core::base64_encode(certificate));
  body.end_object();
  return body.take();
}

}  // namespace

boost::asio::awaitable<core::CoreResult<void>> e2e_register_device(
    E2eEngine& engine, EngineState& state, std::string_view token,
    const chat_e2e::AccountKey& account_key) {
  chat_e2e::E2eClient& client = state.client;
  auto expected = chat_e2e::identity_from_ids(uuid_text(state.user_id), uuid_text(state.device_id));
  if (!expected.ok()) co_return core::fail(e2e_error_to_core(expected.error()));

  crypto::Bytes signature_key;
  auto stored = chat_e2e::client_own_identity(client);
  if (stored.ok()) {
    // Checked before anything is signed, otherwise the account key would certify a signature key
    // that belongs to a different user or device.
    if (!(stored.value() == expected.value())) {
      co_return core::fail(e2e_error_to_core(
          E2eError::bad_credential("the stored identity is of another user or device")));
    }
    auto key = chat_e2e::client_signature_public_key(client);
    if (!key.ok()) co_return core::fail(e2e_error_to_core(key.error()));
    signature_key = key.value();
  } else {
    // Must come before the identity is made, because the identity fixes the suite its key is for.
    auto settled = co_await e2e_settle_suite(engine, state, token);
    if (!settled) co_return core::fail(std::move(settled).error());
    auto made = chat_e2e::client_create_identity(client, expected.value());
    if (!made.ok()) co_return core::fail(e2e_error_to_core(made.error()));
    signature_key = made.value();
  }

  // Read from the client after both branches, so the certificate and the request body name the
  // same suite, whether the identity is old or new.
  const std::uint16_t suite = chat_e2e::client_suite(client);
  auto signed_bytes = chat_e2e::device_certificate_bytes(expected.value(), suite, signature_key);
  if (!signed_bytes.ok()) co_return core::fail(e2e_error_to_core(signed_bytes.error()));
  auto certificate = crypto::ed25519_sign(account_key.seed, signed_bytes.value());
  if (!certificate.ok()) {
    co_return core::fail(e2e_error_to_core(E2eError::malformed("account key", "it does not sign")));
  }

  auto request = e2e_request(engine.api(), "POST", "v1/e2e/devices", token);
  request.json_body(registration_body(suite, signature_key, certificate.value()));
  co_return co_await core::api_send_empty(std::move(request));
}

}  // namespace zelto::e2e
