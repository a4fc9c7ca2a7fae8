// `clipboard_text` against a real X display (run under Xvfb): the command is dispatched as a
// task on the runtime and the answer comes back through the GUI loop. The clipboard is owned
// by this same program, so a main thread that waited for the answer would never see it.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/post.hpp>
#include <nlohmann/json.hpp>

#include "core/runtime/runtime.hpp"
#include "desktop/base/glib_main_thread.hpp"
#include "desktop/commands/all/command_handlers.hpp"
#include "desktop/commands/dispatch.hpp"
#include "desktop/commands/shell/shell_commands.hpp"
#include "desktop/commands/shell_context.hpp"
#include "desktop/registry/shared_states.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;

// One command's outcome: the ok flag and the value parsed from the reply's JSON text.
struct Answer {
  bool ok = false;
  json value;
};

// Joins a real dispatcher, runtime and GLib main thread. The test's own thread acts as the GUI
// thread: start() sends a command off and wait() runs the GUI loop until its reply is in.
class GtkHarness {
 public:
  GtkHarness()
      : context{states, runtime, [](std::string, RawJson) {}, main_thread, [] {}, nullptr} {
    DispatchHooks hooks;
    hooks.is_registered = [this](SharedState state) { return states.is_registered(state); };
    // Tasks run on the runtime's threads, so a command that needs the clipboard has to come back
    // to the GUI loop for it.
    hooks.start_task = [this](std::function<void()> job) {
      boost::asio::post(runtime.executor(), std::move(job));
    };
    dispatcher_ = std::make_unique<Dispatcher>(std::move(hooks), command_table(),
                                               shell_command_handlers(context, ShellTrayHooks{}));
  }
  // Stops the runtime while all members still exist, because its jobs use the dispatcher, the
  // context and the states.
  ~GtkHarness() { runtime.stop(); }

  // Shared by the reply, which may run on another thread, and by wait(); the mutex guards the
  // answer. The reply holds its own shared_ptr, so one that comes after a timeout still has a
  // place to write.
  struct Pending {
    std::mutex mutex;
    std::optional<Answer> answer;
  };

  std::shared_ptr<Pending> start(const std::string& name) {
    auto pending = std::make_shared<Pending>();
    Invocation invocation;
    invocation.name = name;
    dispatcher_->ipc_dispatch(std::move(invocation), Reply(name, [pending](bool ok, RawJson value) {
                                {
                                  std::lock_guard lock(pending->mutex);
                                  pending->answer = Answer{ok, json::parse(value.text())};
                                }
                                // wait() may be blocked inside the loop, and storing the answer
                                // alone would not end that. If the loop is not blocking yet, the
                                // wakeup makes its next iteration return at once, so it is not
                                // lost in between. The lock is released first, so wait() can read
                                // the answer straight away.
                                g_main_context_wakeup(nullptr);
                              }));
    return pending;
  }

  // Runs the GUI loop until `pending` is answered (at most ten seconds).
  std::optional<Answer> wait(Pending& pending) {
    std::atomic<bool> timed_out{false};
    // The timer is a source of the same loop, so when it fires it also ends a blocking iteration
    // and the flag gets looked at.
    guint timer = g_timeout_add_seconds(
        10,
        [](gpointer flag) -> gboolean {
          static_cast<std::atomic<bool>*>(flag)->store(true);
          return G_SOURCE_REMOVE;
        },
        &timed_out);
    for (;;) {
      {
        std::lock_guard lock(pending.mutex);
        // Checked before each iteration, so an answer that is already there returns without
        // blocking.
        if (pending.answer) break;
      }
      if (timed_out) break;
      g_main_context_iteration(nullptr, TRUE);
    }
    // The timer points at a local variable, so it must be gone before this method returns. Once it
    // has fired it has removed itself, and its id must not be removed again.
    if (!timed_out) g_source_remove(timer);
    std::lock_guard lock(pending.mutex);
    return pending.answer;
  }

  // The temporary shared_ptr lives until the end of the full expression, so the reference stays
  // valid for the whole wait.
  std::optional<Answer> call(const std::string& name) { return wait(*start(name)); }

  // The order of the members matters: the context is built from the runtime, the states and the
  // main thread, so it comes after them, and the dispatcher, whose handlers use the context, is
  // destroyed first.
  core::Runtime runtime{2, 1};
  SharedStates states;
  GlibMainThread main_thread;
  ShellContext context;

 private:
  std::unique_ptr<Dispatcher> dispatcher_;
};

GtkClipboard* clipboard() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

// Set in main() from argv[0] before any test runs. It is used as a path, since the spawn flags ask
// for no search in PATH.
std::string self_path;

// This program started again as the clipboard's owner; it holds `text` until killed.
class OtherOwner {
 public:
  // `as_string`: offered only as the old STRING form (Latin-1), not as UTF8_STRING.
  explicit OtherOwner(const std::string& text, bool as_string = false) {
    std::string flag = as_string ? "--own-clipboard-as-string" : "--own-clipboard";
    char* argv[] = {self_path.data(), flag.data(), const_cast<char*>(text.c_str()), nullptr};
    gint out = -1;
    GError* error = nullptr;
    // G_SPAWN_DO_NOT_REAP_CHILD leaves the child to the destructor's waitpid. The pipe on its
    // standard output carries the ready byte.
    if (!g_spawn_async_with_pipes(nullptr, argv, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr,
                                  nullptr, &pid_, nullptr, &out, nullptr, &error)) {
      ADD_FAILURE() << error->message;
      g_error_free(error);
      return;
    }
    // One byte once it owns the clipboard.
    char ready = 0;
    // Blocks until the child writes its byte or exits. An exit closes the pipe, read() gives 0 and
    // started() stays false.
    started_ = ::read(out, &ready, 1) == 1;
    ::close(out);
  }
  ~OtherOwner() {
    // A failed spawn leaves the pid at 0, and kill(0, ...) would signal this program's whole
    // process group.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    g_spawn_close_pid(pid_);
  }
  bool started() const { return started_; }

 private:
  GPid pid_ = 0;
  bool started_ = false;
};

// Called by GTK whenever someone asks for the contents, so the text must outlive the ownership;
// here it points into main()'s argv. The bytes go out unconverted, as Latin-1.
void give_string(GtkClipboard*, GtkSelectionData* data, guint, gpointer text) {
  auto* bytes = static_cast<const char*>(text);
  gtk_selection_data_set(data, GDK_TARGET_STRING, 8, reinterpret_cast<const guchar*>(bytes),
                         static_cast<gint>(std::strlen(bytes)));
}

// The child's side of OtherOwner: takes the clipboard, reports it, then serves requests from the
// GTK loop until it is killed.
int own_clipboard(const char* text, bool as_string) {
  if (as_string) {
    std::string name = "STRING";
    // STRING is the one target on offer, so a request for UTF8_STRING finds nothing and the reader
    // has to fall back.
    GtkTargetEntry target{name.data(), 0, 0};
    gtk_clipboard_set_with_data(clipboard(), &target, 1, give_string, nullptr,
                                const_cast<char*>(text));
  } else {
    gtk_clipboard_set_text(clipboard(), text, -1);
  }
  std::fputc('r', stdout);
  // Output to a pipe is buffered, and gtk_main() keeps running, so without the flush the parent
  // would wait for a byte that never leaves.
  std::fflush(stdout);
  gtk_main();
  return 0;
}

TEST(ClipboardUnderXvfb, answers_text_unchanged_line_breaks_and_all) {
  GtkHarness h;
  for (std::string text : {"first line\nsecond line\n\n  indented\tand tabbed\n",
                           "ناعم\nحرير 🙂\n", "one line", "  "}) {
    SCOPED_TRACE(text);
    // The length is in bytes, not characters, which matters for the Arabic text and the emoji. The
    // text of blanks alone must come back as text, not as null.
    gtk_clipboard_set_text(clipboard(), text.c_str(), static_cast<gint>(text.size()));
    auto answer = h.call("clipboard_text");
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->ok);
    EXPECT_EQ(answer->value, json(text));
  }
}

TEST(ClipboardUnderXvfb, answers_the_text_another_program_holds) {
  const std::string text = "from elsewhere\nwith two lines\r\nand a third\n";
  GtkHarness h;
  // Declared after the harness, so the other owner is ended before the harness goes.
  OtherOwner owner(text);
  ASSERT_TRUE(owner.started());
  auto answer = h.call("clipboard_text");
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->ok);
  EXPECT_EQ(answer->value, json(text));
}

TEST(ClipboardUnderXvfb, converts_the_text_of_an_owner_that_offers_only_latin1) {
  GtkHarness h;
  // In Latin-1 é is the single byte E9, which is not valid UTF-8 on its own, so the answer has to
  // be converted before it can be JSON.
  OtherOwner owner("caf\xe9\nna\xefve", true);
  ASSERT_TRUE(owner.started());
  auto answer = h.call("clipboard_text");
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->ok);
  EXPECT_EQ(answer->value, json("caf\u00e9\nna\u00efve"));
}

TEST(ClipboardUnderXvfb, answers_null_when_the_clipboard_holds_no_text) {
  GtkHarness h;
  gtk_clipboard_set_text(clipboard(), "about to go", -1);
  // Setting text first makes this program the owner, so the clear really empties the clipboard,
  // whatever an earlier test left there.
  gtk_clipboard_clear(clipboard());
  auto empty = h.call("clipboard_text");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->ok);
  EXPECT_EQ(empty->value, json(nullptr));

  GdkPixbuf* image = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 4, 4);
  ASSERT_NE(image, nullptr);
  gdk_pixbuf_fill(image, 0xff0000ff);
  gtk_clipboard_set_image(clipboard(), image);
  // The clipboard holds its own reference to the image, so this one is given up.
  g_object_unref(image);
  auto only_image = h.call("clipboard_text");
  ASSERT_TRUE(only_image.has_value());
  EXPECT_TRUE(only_image->ok);
  EXPECT_EQ(only_image->value, json(nullptr));
}

TEST(ClipboardUnderXvfb, two_calls_at_once_each_get_their_answer) {
  GtkHarness h;
  gtk_clipboard_set_text(clipboard(), "shared", -1);
  auto first_call = h.start("clipboard_text");
  auto second_call = h.start("clipboard_text");
  // Both commands are under way before the loop runs. Waiting for the first may bring in the
  // second answer too, which its own wait() then finds at once.
  auto first = h.wait(*first_call);
  auto second = h.wait(*second_call);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->value, json("shared"));
  EXPECT_EQ(second->value, json("shared"));
}

}  // namespace
}  // namespace zelto::desktop

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  zelto::desktop::self_path = argv[0];
  if (!gtk_init_check(&argc, &argv)) {
    std::fputs("no display: run this under Xvfb\n", stderr);
    return 1;
  }
  // The child's modes must be handled before RUN_ALL_TESTS, or each child would run the tests and
  // start further children. GoogleTest and GTK have taken their own options out of argv by now, so
  // three arguments mean path, flag and text.
  if (argc == 3 && std::string(argv[1]) == "--own-clipboard") {
    return zelto::desktop::own_clipboard(argv[2], false);
  }
  if (argc == 3 && std::string(argv[1]) == "--own-clipboard-as-string") {
    return zelto::desktop::own_clipboard(argv[2], true);
  }
  return RUN_ALL_TESTS();
}
