#pragma once
// A temporary folder for a state database, and a client opened in it with a fixed key.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <filesystem>

#include "chat-e2e/client/device_signer.hpp"
#include "chat-e2e/client/e2e_client.hpp"

namespace zelto::chat_e2e {

class StateFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zelto-e2e-state-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    path_ = folder_ / "e2e.db";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  E2eClient open_client(bool classic = false) { return open_client_at(path_, classic); }
  E2eClient open_client_at(const std::filesystem::path& path, bool classic) {
    std::array<std::uint8_t, state_key_bytes> key{};
    key.fill(0x5a);
    auto client = client_open(path, key, classic);
    if (!client.ok()) ADD_FAILURE() << client.error().text();
    return std::move(client).value();
  }

  // A client whose device has its identity, on the given fixed clock.
  E2eClient open_with_identity(bool classic, std::int64_t now_ms) {
    return open_device(path_, "0f8fad5b-d9cb-469f-a165-70867728950e",
                       "7c9e6679-7425-40de-944b-e07fc1f90ae7", classic, now_ms);
  }
  // A device of its own state file.
  E2eClient open_device(const std::filesystem::path& path, const char* user, const char* device,
                        bool classic, std::int64_t now_ms) {
    E2eClient client = open_client_at(path, classic);
    client.clock = [now_ms] { return now_ms; };
    if (!client_own_identity(client).ok()) {
      auto identity = identity_from_ids(user, device);
      auto made = client_create_identity(client, identity.value());
      if (!made.ok()) ADD_FAILURE() << made.error().text();
    }
    return client;
  }

  std::filesystem::path folder_;
  std::filesystem::path path_;
};

}  // namespace zelto::chat_e2e
