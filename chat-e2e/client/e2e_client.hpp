#pragma once
// The group encryption client of one signed-in account: the connection to its state database
// "e2e.db", the MLS provider with its random generator, and the classic flag that fixes the
// suite. The end-to-end engine owns it and serialises every call into it; it has no lock.

#include <cstdint>
#include <filesystem>
#include <span>

#include "base/sqlite.hpp"
#include "chat-e2e/client/e2e_clock.hpp"
#include "chat-e2e/client/mls_provider.hpp"
#include "chat-e2e/formats/e2e_result.hpp"

namespace zelto::chat_e2e {

constexpr std::size_t state_key_bytes = 32;
constexpr int state_busy_timeout_ms = 5000;

struct E2eClient {
  base::sqlite::Db conn;
  MlsProvider provider;
  bool classic = false;
  E2eClock clock = e2e_now_ms;

  E2eClient(base::sqlite::Db conn, MlsProvider provider, bool classic)
      : conn(std::move(conn)), provider(std::move(provider)), classic(classic) {}
  E2eClient(E2eClient&&) = default;
  E2eClient(const E2eClient&) = delete;
  E2eClient& operator=(const E2eClient&) = delete;

  std::int64_t now_ms() const { return clock(); }
};

// Opens or creates the state database with its raw 32-byte key. `WrongKey` means only that the
// file is not this key's database (the engine then deletes it); a busy lock or an I/O failure
// is a database failure, so the file and what it holds are kept.
E2eResult<E2eClient> client_open(const std::filesystem::path& path,
                                 std::span<const std::uint8_t, state_key_bytes> key, bool classic);

// 1 (X25519) with the classic flag, else 16 (ML-KEM-768 with X25519).
std::uint16_t client_suite(const E2eClient& client);

}  // namespace zelto::chat_e2e
