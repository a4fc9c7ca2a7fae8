#pragma once
// The deletion tests' client: alice against the fake server's chat model and its deletion
// routes, the deletion features plugged in, a real SQLCipher "state.db" opened with the
// session's own account key, and the file cache in a temp folder.

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/chat/deletion/deletion_history.hpp"
#include "core/store/account_paths.hpp"
#include "core/store/local_store.hpp"
#include "tests/chat/list/chat_fixture.hpp"
#include "tests/fake_server/deletion_routes.hpp"

namespace zelto::chat::testing {

// One row of the stored history as the tests read it back.
struct StoredRow {
  std::string id;
  std::string conversation_id;
  std::int64_t seq = 0;
  bool has_body = false;
  std::string search_key;
  bool deleted = false;
  bool hidden = false;

  friend bool operator==(const StoredRow&, const StoredRow&) = default;
};

class DeletionTest : public ChatClientTest {
 public:
  void SetUp() override {
    store_override = std::make_shared<core::LocalStoreAccountFiles>(store);
    ChatClientTest::SetUp();
  }

  // Runs `sql` with the given text parameters on alice's "state.db".
  void exec(const std::string& sql, const std::vector<std::string>& texts = {}) {
    const auto no_rows = [](base::sqlite::Statement&) {};
    read(sql, no_rows, texts);
  }

  void store_message(const Uuid& id, const Uuid& chat, std::int64_t seq, const std::string& words) {
    exec(
        "INSERT INTO e2e_message (id, conversation_id, seq, sender, created_at_ms, body, "
        "search_key) VALUES (?1, ?2, ?3, 'chat:" +
            bob_id + ":d1', 0, x'c0ffee', ?4)",
        {id.to_string(), chat.to_string(), std::to_string(seq), words});
  }

  std::vector<StoredRow> stored_rows() {
    std::vector<StoredRow> rows;
    read(
        "SELECT id, conversation_id, seq, body IS NOT NULL, search_key, deleted, hidden "
        "FROM e2e_message ORDER BY n",
        [&](base::sqlite::Statement& s) {
          rows.push_back({s.column_text(0), s.column_text(1), s.column_int(2), s.column_int(3) != 0,
                          s.column_text(4), s.column_int(5) != 0, s.column_int(6) != 0});
        });
    return rows;
  }

  std::optional<std::int64_t> stored_cleared(const Uuid& chat) {
    std::optional<std::int64_t> seq;
    read("SELECT seq FROM e2e_cleared WHERE conversation_id = '" + chat.to_string() + "'",
         [&](base::sqlite::Statement& s) { seq = s.column_int(0); });
    return seq;
  }

  // The ids the full-text index finds for a word.
  std::vector<std::string> search(const std::string& word) {
    std::vector<std::string> ids;
    read(
        "SELECT m.id FROM e2e_message_fts f JOIN e2e_message m ON m.n = f.rowid "
        "WHERE e2e_message_fts MATCH 'search_key:" +
            word + "'",
        [&](base::sqlite::Statement& s) { ids.push_back(s.column_text(0)); });
    return ids;
  }

  // A downloaded attachment in alice's file cache: the file, its chat tag and a partial one.
  std::vector<fs::path> cache_files(const Uuid& attachment, const Uuid& chat) {
    const Uuid alice = uuid(alice_id);
    const std::vector<fs::path> paths = {core::cache_file_path(cache_root(), alice, attachment),
                                         core::cache_chat_tag_path(cache_root(), alice, attachment),
                                         core::cache_part_path(cache_root(), alice, attachment)};
    fs::create_directories(core::cache_account_dir(cache_root(), alice));
    for (const fs::path& path : paths) std::ofstream(path) << chat.to_string();
    return paths;
  }

  static fs::path fresh_root() {
    std::random_device seed;
    return fs::temp_directory_path() / ("zelto-deletion-" + std::to_string(seed()));
  }

  const fs::path root = fresh_root();
  core::LocalStore store{root};
  fake::DeletionRoutes deletion{chats};

 protected:
  void install_routes() override { fake::install_deletion_routes(server, deletion); }

  void TearDown() override {
    ChatClientTest::TearDown();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

 private:
  // Runs `sql` on alice's "state.db", handing each row to `row`.
  template <class Row>
  void read(const std::string& sql, Row row, const std::vector<std::string>& texts = {}) {
    const auto account = run(core::session_open_account(*session));
    ASSERT_TRUE(account);
    auto done =
        store.with_connection(account->user, account->key.view(), [&](base::sqlite::Db& db) {
          auto statement = db.prepare(sql);
          if (!statement) return base::sqlite::SqlResult<void>(core::fail(statement.error()));
          for (std::size_t i = 0; i < texts.size(); ++i) {
            statement->bind_text(static_cast<int>(i + 1), texts[i]);
          }
          for (;;) {
            auto step = statement->step();
            if (!step) return base::sqlite::SqlResult<void>(core::fail(step.error()));
            if (!*step) return base::sqlite::SqlResult<void>{};
            row(*statement);
          }
        });
    ASSERT_TRUE(done.ok()) << done.error().text;
  }
};

// A loaded message of `chat` with one attachment of its own.
inline core::Message loaded(const Uuid& chat, const std::string& id, std::int64_t seq,
                            std::optional<Uuid> attachment = std::nullopt) {
  core::Message m;
  m.id = uuid(id);
  m.conversation_id = chat;
  m.seq = seq;
  m.rev = seq;
  m.sender_id = uuid(bob_id);
  m.body = "text " + std::to_string(seq);
  m.created_at = "2025-01-01T00:00:" + std::string(seq < 10 ? "0" : "") + std::to_string(seq) + "Z";
  if (attachment) {
    core::Attachment file;
    file.id = *attachment;
    m.attachments.push_back(file);
  }
  return m;
}

// "e0000000-0000-4000-8000-<n as 12 digits>".
inline std::string message_id(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "e0000000-0000-4000-8000-%012d", n);
  return text;
}

}  // namespace zelto::chat::testing
