/*
 * Gives the history tests a temporary account store, fixed ids and short helpers for both sides of
 * a fill. A test writes rows with put or put_raw_body, builds the server's view of the same
 * message with listed, and passes it to filled, which runs the code under test. The number n ties
 * the two sides together, because both derive the message id from it. Store, key and owner are
 * shared by the helpers, so rows are written and read under the same account and key.
 */
#pragma once
// One account's real "state.db" in a fresh folder, reached through the account files as the
// chat code reaches it, with rows put in as the engine stores them.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/base/uuid.hpp"
#include "core/store/account_paths.hpp"
#include "core/store/history_rows.hpp"
#include "core/store/local_content.hpp"
#include "core/store/local_store.hpp"
#include "core/store/stored_content.hpp"
#include "tests/core/localdb/temp_folder.hpp"

namespace zelto::core::history_testing {

namespace fs = std::filesystem;

// Dereferences the parse result unchecked, so it is meant for literals known to parse.
inline Uuid uuid(std::string_view text) { return *Uuid::parse(text); }

inline const Uuid me = uuid("a11ce000-0000-4000-8000-000000000001");
inline const Uuid bob = uuid("b0b00000-0000-4000-8000-000000000002");
inline const Uuid chat = uuid("c4a70000-0000-4000-8000-00000000000c");
inline const Uuid other_chat = uuid("c4a70000-0000-4000-8000-00000000000d");

// Builds the sender identity stored in a row, a user id between the chat prefix and a device id.
// Both users get the same device id, so only the user part tells them apart.
inline std::string device_of(const Uuid& user) {
  return "chat:" + user.to_string() + ":dddddddd-0000-4000-8000-0000000000d1";
}

// The number is padded to the last twelve digits, so 9 ends in 000000000009. The buffer holds the
// 36 characters of a UUID and the closing null. n must not be negative, as a minus sign is no hex
// digit.
inline Uuid message_id(int n) {
  char text[37];
  std::snprintf(text, sizeof text, "e55a6e00-0000-4000-8000-%012d", n);
  return uuid(text);
}

// Has another prefix than message_id, so upload 1 and message 1 cannot be confused in a check.
inline Uuid upload_id(int n) {
  char text[37];
  std::snprintf(text, sizeof text, "f11e0000-0000-4000-8000-%012d", n);
  return uuid(text);
}

class HistoryFillTest : public ::testing::Test {
 protected:
  // The order of these members matters: the store needs the folder's path, files needs the store,
  // and owner copies in the key. Destruction runs backwards, so the store goes before its folder.
  localdb_testing::TempFolder folder;
  LocalStore store{folder.path()};
  LocalStoreAccountFiles files{store};
  std::array<std::uint8_t, 32> key = [] {
    std::array<std::uint8_t, 32> k{};
    k.fill(9);
    return k;
  }();
  HistoryOwner owner{me, key};

  // Stores a row of `sender` in `in_chat` with `content` (none: a NULL body).
  void put(int n, const Uuid& sender, const Content& content, std::int64_t seq = 1,
           std::int64_t created_ms = 0, const Uuid& in_chat = chat) {
    const std::string body = content_write(content);
    NewStoredMessage row{message_id(n),
                         in_chat,
                         seq,
                         device_of(sender),
                         created_ms,
                         std::vector<std::uint8_t>(body.begin(), body.end()),
                         "",
                         seq};
    auto stored = store_insert_message(store, me, key, row);
    // Both parts count: the call must not fail, and it must report true for the row.
    ASSERT_TRUE(stored.ok() && *stored);
  }

  // Skips content_write, so a test can store a body that does not read as content.
  void put_raw_body(int n, std::string_view body) {
    NewStoredMessage row{message_id(n),
                         chat,
                         1,
                         device_of(bob),
                         0,
                         std::vector<std::uint8_t>(body.begin(), body.end()),
                         "",
                         1};
    ASSERT_TRUE(store_insert_message(store, me, key, row).ok());
  }

  void exec(std::string_view sql) {
    auto done = store.with_connection(me, key, [&](base::sqlite::Db& db) { return db.exec(sql); });
    ASSERT_TRUE(done.ok()) << done.error().text;
  }

  // A failed read marks the test as failed but returns no value, just like a missing row, so
  // callers check the result before using it.
  std::optional<StoredMessage> row(int n) {
    auto found = store_get_message(store, me, key, message_id(n));
    EXPECT_TRUE(found.ok());
    return found.ok() ? *found : std::nullopt;
  }

  // The server's record of a message of kind encrypted.
  static Message listed(int n, const Uuid& sender, const Uuid& in_chat = chat) {
    // Carries no body, and its created time is in 2025 while put stores time 0 by default. That
    // gap lets a test see which of the two times was used.
    Message m;
    m.id = message_id(n);
    m.conversation_id = in_chat;
    m.seq = n;
    m.sender_id = sender;
    m.kind = MessageKind::encrypted;
    m.created_at = "2025-03-01T10:00:00Z";
    return m;
  }

  // Works on a copy, so a test can compare the result with the message it passed in.
  Message filled(Message m) {
    store_apply_local_content(files, owner, m);
    return m;
  }

  fs::path files_dir() const { return e2e_files_dir(folder.path(), me); }
  void put_file(const std::string& name) {
    fs::create_directories(files_dir());
    std::ofstream(files_dir() / name) << "plain";
  }
};

// The hash bytes start with 0x00, so its hex form 00abff shows whether leading zeros are kept.
inline StoredFile stored_file(int n, std::string name, std::string mime = "application/pdf") {
  StoredFile file;
  file.upload = upload_id(n);
  file.key = std::vector<std::uint8_t>(32, 1);
  file.size = 1234;
  file.sha256 = {0x00, 0xab, 0xff};
  file.name = std::move(name);
  file.mime = std::move(mime);
  return file;
}

}  // namespace zelto::core::history_testing
