#pragma once
// Devices of signed-in people whose account key is set up, recovered or given up through the
// engine as the commands do it, against the fake key service, with what each device and the
// service then hold.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat-e2e/client/device_certificate.hpp"
#include "chat-e2e/client/trust_store.hpp"
#include "chat-e2e/recovery/recovery_blob.hpp"
#include "chat-e2e/recovery/recovery_words.hpp"
#include "core/e2e/account_recovery.hpp"
#include "core/e2e/account_setup.hpp"
#include "core/e2e/start_over.hpp"
#include "tests/engine/engine_client_fixture.hpp"

namespace zelto::e2e::testing_support {

class AccountKeyTest : public EngineClientTest {
 protected:
  // An opened device that has no identity and no account key yet.
  TestDevice& fresh_device(const std::string& user, const std::string& device_id) {
    return device(user, device_id, false);
  }

  core::CoreResult<std::string> begin(TestDevice& device) {
    DeviceClient& held = client_of(device);
    auto phrase = run(e2e_begin_setup(*held.client, *held.port));
    if (!phrase) return core::fail(std::move(phrase).error());
    return std::string(phrase->view());
  }

  core::CoreResult<void> finish(TestDevice& device, std::vector<TypedWord> typed) {
    DeviceClient& held = client_of(device);
    return run(e2e_finish_setup(*held.client, *held.port, std::move(typed)));
  }

  // Begun and finished with three of the words typed back right; the phrase.
  std::string set_up(TestDevice& device) {
    auto phrase = begin(device);
    EXPECT_TRUE(phrase.ok()) << core::err_code(phrase.error());
    if (!phrase) return {};
    auto finished = finish(device, typed_back(*phrase, {0, 5, 11}));
    EXPECT_TRUE(finished.ok()) << core::err_code(finished.error());
    return *phrase;
  }

  core::CoreResult<std::vector<core::Uuid>> recover(TestDevice& device, std::string_view words) {
    DeviceClient& held = client_of(device);
    return run(e2e_recover(*held.client, *held.port, base::SecretString(words)));
  }

  core::CoreResult<core::AuthState> start_over(TestDevice& device, std::string_view password) {
    DeviceClient& held = client_of(device);
    return run(e2e_start_over(*held.client, *held.port, base::SecretString(password)));
  }

  static std::vector<std::string> words_of(std::string_view phrase) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at <= phrase.size()) {
      const std::size_t space = std::min(phrase.find(' ', at), phrase.size());
      words.emplace_back(phrase.substr(at, space - at));
      at = space + 1;
    }
    return words;
  }

  // The phrase's words at these places, as the page sends them back.
  static std::vector<TypedWord> typed_back(std::string_view phrase,
                                           const std::vector<std::int64_t>& places) {
    const std::vector<std::string> words = words_of(phrase);
    std::vector<TypedWord> typed;
    for (std::int64_t place : places) {
      const std::string word =
          place >= 0 && place < static_cast<std::int64_t>(words.size()) ? words[place] : "abandon";
      typed.push_back({place, base::SecretString(word)});
    }
    return typed;
  }

  bool pending(TestDevice& device) {
    return inspect(device,
                   [](EngineState* state) { return state && state->pending_setup.has_value(); });
  }

  // The account key the device's encryption state keeps.
  std::optional<chat_e2e::AccountKey> held_key(TestDevice& device) {
    return inspect(device, [](EngineState* state) -> std::optional<chat_e2e::AccountKey> {
      if (!state) return std::nullopt;
      auto key = chat_e2e::trust_load_account_key(state->client);
      if (!key.ok()) return std::nullopt;
      return key.value();
    });
  }

  // The account key the service's directory lists for the person, as base64.
  std::optional<std::string> listed_key(const std::string& user) {
    return keys.change(
        [&](fake::KeyServiceState& state) { return state.account(user).account_key; });
  }

  std::optional<std::pair<std::string, std::int64_t>> kept_blob(const std::string& user) {
    return keys.change([&](fake::KeyServiceState& state) { return state.account(user).recovery; });
  }

  // Whether the service lists the device, certified by this account key.
  bool certified_by(const chat_e2e::AccountKey& key, const TestDevice& device) {
    const auto entry = keys.device(device.user, device.device);
    if (!entry || entry->revoked) return false;
    const auto signature_key = core::base64_decode(entry->signature_key);
    const auto certificate = core::base64_decode(entry->certificate);
    const auto identity = chat_e2e::identity_from_ids(device.user, device.device);
    return signature_key && certificate && identity.ok() &&
           chat_e2e::trust_verify_device_certificate(key.public_key, identity.value(), entry->suite,
                                                     *signature_key, *certificate);
  }

  std::size_t requests(std::string_view method, std::string_view path) const {
    return server.requests_to(method, path).size();
  }

  // A phrase of another recovery secret, and the blob it seals for this person and key.
  struct OtherBlob {
    std::string phrase;
    std::string blob;  // base64
  };
  static OtherBlob other_blob(const std::string& user, const chat_e2e::AccountKey& key) {
    const auto secret = chat_e2e::recovery_secret_generate().value();
    const auto blob = chat_e2e::recovery_blob_seal(key, user, secret).value();
    return {std::string(chat_e2e::recovery_words_make(secret).view()), b64(blob)};
  }
};

}  // namespace zelto::e2e::testing_support
