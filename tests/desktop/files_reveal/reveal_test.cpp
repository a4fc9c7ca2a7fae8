// Runs on a private session bus of its own (dbus-run-session), where it plays the desktop's
// file manager itself.
#include "desktop/files/file_reveal.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/desktop/settings/temp_folder.hpp"

namespace zelto::desktop {
namespace {

// GDBus checks incoming calls against this description before on_call runs, so the arguments there
// are known to be a string array and a string.
constexpr const char* file_manager_xml = R"(<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems">
      <arg type="as" name="URIs" direction="in"/>
      <arg type="s" name="StartupId" direction="in"/>
    </method>
  </interface>
</node>)";

// org.freedesktop.FileManager1 on the session bus, answering from a thread of its own.
class FakeFileManager {
 public:
  // Returns only once the name is owned or the attempt has failed, so a test cannot call too
  // early. By then run has also set loop_, which the destructor needs.
  FakeFileManager() {
    thread_ = std::thread([this] { run(); });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return owned_ || failed_; });
  }
  // Quitting the loop lets run go on to its cleanup; the join keeps the members alive until that
  // is done.
  ~FakeFileManager() {
    g_main_loop_quit(loop_);
    thread_.join();
  }

  bool ready() const { return owned_; }
  std::vector<std::string> shown() {
    std::lock_guard lock(mutex_);
    return shown_;
  }

 private:
  void run() {
    GMainContext* context = g_main_context_new();
    // GDBus delivers method calls and name callbacks to the context that is the thread's default
    // at registration. Pushing this one first brings them to this thread, so calls are answered
    // even while the test's thread is blocked.
    g_main_context_push_thread_default(context);
    loop_ = g_main_loop_new(context, FALSE);
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(file_manager_xml, nullptr);
    static const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {}};
    guint object = 0;
    guint name = 0;
    if (bus != nullptr && info != nullptr) {
      // The object is registered before the name is requested, so whoever sees the name owned also
      // finds the object behind it.
      object =
          g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1",
                                            info->interfaces[0], &vtable, this, nullptr, nullptr);
      name = g_bus_own_name_on_connection(bus, "org.freedesktop.FileManager1",
                                          G_BUS_NAME_OWNER_FLAGS_NONE, on_acquired, on_lost, this,
                                          nullptr);
    } else {
      mark(false);
    }
    g_main_loop_run(loop_);
    // Undone in reverse order: the name goes before the object, and both before the connection is
    // released.
    if (name != 0) g_bus_unown_name(name);
    if (object != 0) g_dbus_connection_unregister_object(bus, object);
    if (info != nullptr) g_dbus_node_info_unref(info);
    if (bus != nullptr) g_object_unref(bus);
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  // Sets one flag under the lock and wakes the constructor, which waits for either.
  void mark(bool owned) {
    std::lock_guard lock(mutex_);
    (owned ? owned_ : failed_) = true;
    changed_.notify_all();
  }

  static void on_acquired(GDBusConnection*, const gchar*, gpointer self) {
    static_cast<FakeFileManager*>(self)->mark(true);
  }
  static void on_lost(GDBusConnection*, const gchar*, gpointer self) {
    static_cast<FakeFileManager*>(self)->mark(false);
  }
  // Runs on the loop's thread. The URIs are stored before the reply is sent, so a caller that has
  // its answer will find them in shown().
  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                      const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                      gpointer data) {
    auto* self = static_cast<FakeFileManager*>(data);
    if (std::string(method) == "ShowItems") {
      GVariantIter* uris = nullptr;
      const gchar* startup = nullptr;
      // The iterator is allocated here and must be freed below. The strings are borrowed from the
      // parameters, so shown_ keeps copies.
      g_variant_get(parameters, "(as&s)", &uris, &startup);
      const gchar* uri = nullptr;
      std::lock_guard lock(self->mutex_);
      while (g_variant_iter_next(uris, "&s", &uri)) self->shown_.emplace_back(uri);
      g_variant_iter_free(uris);
    }
    // A null value replies with an empty tuple, matching a method that declares no output.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  std::thread thread_;
  GMainLoop* loop_ = nullptr;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool owned_ = false;
  bool failed_ = false;
  std::vector<std::string> shown_;
};

TEST(Reveal, asks_the_file_manager_to_show_the_file) {
  FakeFileManager manager;
  ASSERT_TRUE(manager.ready());
  testing::TempFolder folder;
  const auto file = folder.path() / "Report 1.pdf";
  std::vector<std::string> opened;
  EXPECT_TRUE(reveal_file(file, [&](const std::string& uri) {
    opened.push_back(uri);
    return true;
  }));
  // The space in "Report 1.pdf" must arrive as %20, since the interface takes URIs, not paths.
  EXPECT_EQ(manager.shown(),
            std::vector<std::string>{"file://" + folder.path().string() + "/Report%201.pdf"});
  // The opener is only a fallback: once the file manager has answered, it must not run as well.
  EXPECT_TRUE(opened.empty());
}

// No fake manager owns the name here, so the opener gets the parent folder's URI, without the file
// name. Its result becomes the result of reveal_file, as the last check shows with false.
TEST(Reveal, opens_the_folder_when_no_file_manager_answers) {
  testing::TempFolder folder;
  std::vector<std::string> opened;
  auto open = [&](const std::string& uri) {
    opened.push_back(uri);
    return true;
  };
  EXPECT_TRUE(reveal_file(folder.path() / "a.pdf", open));
  EXPECT_EQ(opened, std::vector<std::string>{"file://" + folder.path().string()});
  EXPECT_FALSE(reveal_file(folder.path() / "a.pdf", [](const std::string&) { return false; }));
}

}  // namespace
}  // namespace zelto::desktop
