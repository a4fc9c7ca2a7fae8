// The session item in a real secret store: a private D-Bus session with its own unlocked
// gnome-keyring-daemon, in a temporary home. The checks run in a child process of this program
// started inside that session (the parent test only starts it and reads its exit status), so the
// user's own keyring is never touched. A second child runs with no bus at all.

#include "core/session/secret_store.hpp"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include "support/required_tool.hpp"

#include <array>
#include <filesystem>
#include <string>

#include "core/base/error_codes.hpp"
#include "core/session/stored_session.hpp"

namespace zelto::core {
namespace {

namespace fs = std::filesystem;

// Holds the child's role, "keyring" or "none". The parent tests set it through run_child, and the
// checks read it back with in_child.
constexpr const char* child_mark = "ZELTO_SECRET_STORE_CHILD";
constexpr std::string_view service = "duv.ed.oridera.test";

// An unset variable counts as no role, so in an ordinary run the checks skip themselves.
bool in_child(std::string_view role) {
  const char* value = ::getenv(child_mark);
  return value != nullptr && role == value;
}

// Makes one shell word of any text. Nothing is special inside single quotes except the quote
// itself, so each one closes the string, adds an escaped quote and opens it again: a'b becomes
// 'a'\''b'.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// A throwaway home for one child. It must outlive the run_child call, since its destructor deletes
// the folders the child uses.
class TempHome {
 public:
  TempHome() {
    // Not const, because mkdtemp overwrites the six X characters in place and returns a pointer
    // into this same buffer.
    std::string pattern = (fs::temp_directory_path() / "zelto-keyring-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    for (const char* sub : {"config", "data", "cache", "run"}) fs::create_directory(path_ / sub);
    // The XDG runtime folder has to be accessible to its owner alone, whatever the umask made of
    // it.
    fs::permissions(path_ / "run", fs::perms::owner_all, fs::perm_options::replace);
  }
  ~TempHome() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  // Assignments to put in front of a command, each value quoted in case the temporary path holds
  // spaces or quotes.
  std::string env() const {
    const std::string p = path_.string();
    return "HOME=" + quoted(p) + " XDG_CONFIG_HOME=" + quoted(p + "/config") +
           " XDG_DATA_HOME=" + quoted(p + "/data") + " XDG_CACHE_HOME=" + quoted(p + "/cache") +
           " XDG_RUNTIME_DIR=" + quoted(p + "/run");
  }

 private:
  fs::path path_;
};

std::string self_path() { return fs::read_symlink("/proc/self/exe").string(); }

// Runs this test program again with only `filter`, under `prefix`; answers its exit status.
int run_child(const std::string& role, const std::string& environment, const std::string& prefix,
              const std::string& filter) {
  // The order matters: env drops the display variables, then takes the assignments, then runs the
  // prefix with this program as its arguments. An empty prefix just leaves an extra space. The
  // role is not quoted, so it has to be a plain word.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + environment + " " +
                              child_mark + "=" + role + " " + prefix + " " + quoted(self_path()) +
                              " --gtest_filter=" + quoted(filter);
  const int status = std::system(command.c_str());
  // system returns a wait status, not an exit code: on Linux an exit with 1 arrives as 256, and
  // WEXITSTATUS turns it back into 1. Anything but a normal exit becomes -1, which no caller takes
  // for success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SecretStore, works_against_a_real_keyring_in_a_private_session) {
  if (in_child("keyring")) GTEST_SKIP() << "the child runs the checks";
  ZELTO_REQUIRE_TOOL("dbus-run-session");
  ZELTO_REQUIRE_TOOL("gnome-keyring-daemon");
  TempHome home;
  // The last sh fills $0, so the program path and filter that run_child appends become "$@". The
  // daemon is unlocked first, and exec then replaces the shell, so the test program's exit status
  // is the one passed back.
  const std::string prefix =
      "dbus-run-session -- sh -c 'printf pass | gnome-keyring-daemon --unlock "
      "--components=secrets >/dev/null; exec \"$@\"' sh";
  EXPECT_EQ(run_child("keyring", home.env(), prefix, "SecretStoreInKeyring.*"), 0);
}

TEST(SecretStore, answers_client_storage_when_no_secret_service_answers) {
  if (in_child("none")) GTEST_SKIP() << "the child runs the checks";
  TempHome home;
  // Points at a socket that does not exist, so connecting to the session bus fails instead of
  // reaching the user's own.
  const std::string environment =
      home.env() + " DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/zelto-no-bus";
  EXPECT_EQ(run_child("none", environment, "", "SecretStoreNoService.*"), 0);
}

base::SecretString text(std::string_view value) { return base::SecretString(value); }

TEST(SecretStoreInKeyring, stores_replaces_looks_up_and_clears_one_item) {
  if (!in_child("keyring")) GTEST_SKIP() << "runs inside the private session only";
  auto missing = keychain_read(service, "session");
  ASSERT_TRUE(missing) << missing.error().message();
  // Two layers: the outer result says whether the store answered, the inner optional whether it
  // holds the item. A missing item is a success with nothing inside.
  EXPECT_FALSE(*missing);
  ASSERT_TRUE(keychain_delete(service, "session"));  // no item: still done

  ASSERT_TRUE(keychain_write(service, "session", text("first")));
  // Written between the two "session" writes, so that replacing and later deleting that item can
  // be shown to leave its neighbour alone.
  ASSERT_TRUE(keychain_write(service, "other", text("unrelated")));
  ASSERT_TRUE(keychain_write(service, "session", text("second")));
  auto found = keychain_read(service, "session");
  ASSERT_TRUE(found && *found);
  EXPECT_EQ((*found)->view(), "second");

  ASSERT_TRUE(keychain_delete(service, "session"));
  auto gone = keychain_read(service, "session");
  ASSERT_TRUE(gone);
  EXPECT_FALSE(*gone);
  auto other = keychain_read(service, "other");
  ASSERT_TRUE(other && *other);
  EXPECT_EQ((*other)->view(), "unrelated");
}

TEST(SecretStoreInKeyring, a_new_keychain_object_reads_the_session_an_earlier_one_wrote) {
  if (!in_child("keyring")) GTEST_SKIP() << "runs inside the private session only";
  std::array<std::uint8_t, 32> key{};
  key.fill(0x5a);
  const Uuid user = *Uuid::parse("0f8fad5b-d9cb-469f-a165-70867728950e");
  {
    // The block ends this object's life, so what the second keychain reads can only have come from
    // the keyring.
    SecretStoreKeychain keychain{std::string(service)};
    StoredSession session;
    session.token = base::SecretString("token-1");
    session.key = base::SecretBytes(std::span<const std::uint8_t>(key));
    session.user = user;
    ASSERT_TRUE(keychain.write(session));
  }
  SecretStoreKeychain restarted{std::string(service)};
  auto read = restarted.read();
  ASSERT_TRUE(read && *read);
  EXPECT_EQ((*read)->token.view(), "token-1");
  EXPECT_EQ((*read)->user, user);
  ASSERT_TRUE((*read)->key);
  EXPECT_TRUE(std::equal(key.begin(), key.end(), (*read)->key->view().begin()));

  // An older item holding the bare token reads as that token.
  ASSERT_TRUE(keychain_write(service, "session", text("bare-token")));
  auto bare = restarted.read();
  ASSERT_TRUE(bare && *bare);
  EXPECT_EQ((*bare)->token.view(), "bare-token");
  EXPECT_FALSE((*bare)->user);

  // The tests of this suite share one keyring within the child, so the item is also cleared for
  // whatever runs after.
  ASSERT_TRUE(restarted.remove());
  auto gone = restarted.read();
  ASSERT_TRUE(gone);
  EXPECT_FALSE(*gone);
}

// Stands last in its suite because it leaves the default collection locked, and tests run later in
// the same child would meet that lock.
TEST(SecretStoreInKeyring, a_locked_store_reads_as_a_failure_never_as_a_missing_item) {
  if (!in_child("keyring")) GTEST_SKIP() << "runs inside the private session only";
  ASSERT_TRUE(keychain_write(service, "locked", text("kept")));
  ASSERT_EQ(std::system("gdbus call --session --dest org.freedesktop.secrets "
                        "--object-path /org/freedesktop/secrets "
                        "--method org.freedesktop.Secret.Service.Lock "
                        "\"['/org/freedesktop/secrets/aliases/default']\" >/dev/null"),
            0);
  auto read = keychain_read(service, "locked");
  // The outer result must fail here. A success with an empty optional would look like a person who
  // never signed in.
  ASSERT_FALSE(read) << "a locked item must not read as absent";
  EXPECT_EQ(err_code(read.error()), codes::client_storage);
}

TEST(SecretStoreNoService, every_operation_fails_with_client_storage) {
  if (!in_child("none")) GTEST_SKIP() << "runs without a session bus only";
  auto read = keychain_read(service, "session");
  ASSERT_FALSE(read);
  EXPECT_EQ(err_code(read.error()), codes::client_storage);
  EXPECT_FALSE(read.error().message().empty());
  auto written = keychain_write(service, "session", text("x"));
  ASSERT_FALSE(written);
  EXPECT_EQ(err_code(written.error()), codes::client_storage);
  auto removed = keychain_delete(service, "session");
  ASSERT_FALSE(removed);
  EXPECT_EQ(err_code(removed.error()), codes::client_storage);
  // The keychain object must pass the same error on and not turn it into an empty session.
  SecretStoreKeychain keychain{std::string(service)};
  auto item = keychain.read();
  ASSERT_FALSE(item);
  EXPECT_EQ(err_code(item.error()), codes::client_storage);
}

}  // namespace
}  // namespace zelto::core
