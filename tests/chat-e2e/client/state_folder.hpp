#pragma once
// A temporary folder for a state database, and a client opened in it with a fixed key.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <filesystem>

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

  E2eClient open_client(bool classic = false) {
    std::array<std::uint8_t, state_key_bytes> key{};
    key.fill(0x5a);
    auto client = client_open(path_, key, classic);
    if (!client.ok()) ADD_FAILURE() << client.error().text();
    return std::move(client).value();
  }

  std::filesystem::path folder_;
  std::filesystem::path path_;
};

}  // namespace zelto::chat_e2e
