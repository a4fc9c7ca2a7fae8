#pragma once
// Where this computer and account stand with end-to-end encryption: the key service's
// configuration, this device's identity and signature key against the account's directory
// entry, and whether the account keeps a recovery blob.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "chat-e2e/crypto/bytes.hpp"
#include "core/base/error.hpp"
#include "core/e2e/e2e_engine.hpp"
#include "core/e2e/key_directory.hpp"

namespace zelto::e2e {

enum class E2eStatus : std::uint8_t { off, needs_setup, needs_recovery, ready, replaced };

// "off", "needs_setup", "needs_recovery", "ready", "replaced".
std::string_view e2e_status_text(E2eStatus status);

inline constexpr std::string_view code_server_unencrypted = "e2e.server_unencrypted";

// What the directory and the recovery check say of this device, decided in this order: revoked
// (even when also listed) is replaced; not listed needs recovery or set-up; listed with another
// signature key, or none here, is replaced; else ready with a recovery blob, set-up without.
E2eStatus e2e_status_decide(const Directory& directory, const core::Uuid& device_id,
                            const std::optional<crypto::Bytes>& signature_key,
                            bool recovery_exists);

// Opens the engine (its failure answered as it is); under the authorised-call rule reads the
// configuration (noting it on the engine; mode "off" is "e2e.server_unencrypted"), this
// device's identity and key under the engine lock ("client.wrong_state" with no open state),
// the recovery check and the account's directory entry; a failing request answers its error.
boost::asio::awaitable<core::CoreResult<E2eStatus>> e2e_chat_status(
    std::shared_ptr<E2eEngine> engine);

// Whether the configuration was ever read for this engine; reads it once by a status check
// whose outcome is dropped when no read has been made yet. Fails only when the engine does not
// open.
boost::asio::awaitable<core::CoreResult<bool>> e2e_required(std::shared_ptr<E2eEngine> engine);

}  // namespace zelto::e2e
