#pragma once
// Which MLS cipher suite the engine's client makes things in. The key service's configuration
// says; when it could not be read, a device that has its identity keeps the identity's suite.
// A device without one makes nothing that fixes a suite (its identity, key packages, a group)
// before the configuration has been read: a guess would put it in the wrong suite for good.

#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/e2e/e2e_config.hpp"
#include "core/e2e/e2e_engine.hpp"

namespace zelto::e2e {

// Sets `config_read` and `encrypt_all` from a configuration that was read.
void e2e_note_config(E2eEngine& engine, const Config& config);

// Settles the client's suite from this device's identity, when it has one; false when it has
// none. A database failure is "e2e.local".
core::CoreResult<bool> e2e_suite_from_identity(EngineState& state);

// Succeeds at once when the suite is settled; otherwise settles it from the identity, or reads
// the configuration again and fails with that read's error.
boost::asio::awaitable<core::CoreResult<void>> e2e_settle_suite(E2eEngine& engine,
                                                                EngineState& state,
                                                                std::string_view token);

}  // namespace zelto::e2e
