/*
 * Checks the path of a page call through the dispatcher: name lookup, shared state, argument
 * decoding, handler, reply. The harness stands in for the program around it. Its hooks say which
 * states are registered and put task jobs in a queue, and its replies are collected as parsed
 * JSON. A test builds a dispatcher from a handler set, makes calls, runs the queued jobs and then
 * looks at the answers and at the record of handlers that ran. Commands on the main thread answer
 * inside the call, while task commands answer only once their job is run.
 */
#include "desktop/commands/dispatch.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "desktop/base/command_error.hpp"
#include "desktop/commands/all/command_handlers.hpp"
#include "desktop/commands/chats/chat_args.hpp"
#include "desktop/commands/files/file_args.hpp"
#include "desktop/commands/typed_handler.hpp"
#include "desktop/commands/unavailable_commands.hpp"

namespace zelto::desktop {
namespace {

using nlohmann::json;

const std::string uuid_text = "0123abcd-0123-4567-89ab-0123456789ab";

// One reply as the page would get it: the command it belongs to, whether it succeeded, and its
// JSON value.
struct Answer {
  std::string command;
  bool ok;
  json value;
};

// A dispatcher whose tasks wait in a queue until the test runs them, so ordering is explicit.
struct Harness {
  // Kept in the order the replies arrive, which can differ from the order of the calls.
  std::vector<Answer> answers;
  std::deque<std::function<void()>> tasks;
  // Starts with all the states these tests need. A test erases one to act as if it had never been
  // registered.
  std::set<SharedState> registered{SharedState::core,         SharedState::shell,
                                   SharedState::staging,      SharedState::signup_pending,
                                   SharedState::notify_state, SharedState::pending_link};
  // Names of the commands whose handler body ran. An empty list shows that a failed call never
  // reached its handler.
  std::vector<std::string> ran;

  // The hooks hold a pointer to this harness, so it must outlive the dispatcher and stay where it
  // is. The tests declare the harness first for that reason. `is_registered` reads the set at the
  // time it is asked, so later changes to `registered` count.
  Dispatcher make(HandlerSet handlers) {
    DispatchHooks hooks;
    hooks.is_registered = [this](SharedState s) { return registered.count(s) > 0; };
    hooks.start_task = [this](std::function<void()> job) { tasks.push_back(std::move(job)); };
    return Dispatcher(std::move(hooks), command_table(), std::move(handlers));
  }

  // A body that records it ran and answers with the command name.
  CommandBody echo() {
    return [this](CommandCall call, Reply reply) {
      ran.push_back(call.invocation.name);
      reply.ok(std::string(call.spec->name));
    };
  }

  // Returns what `ipc_dispatch` returns: false for a name not in the table, true for a known one
  // even when the call then fails. The name is copied into the invocation, not moved, because the
  // reply needs it too.
  bool call(const Dispatcher& d, std::string name, json args = json::object()) {
    Invocation invocation;
    invocation.name = name;
    invocation.args = std::move(args);
    return d.ipc_dispatch(std::move(invocation), reply_for(name));
  }

  Reply reply_for(const std::string& name) {
    // Captures the name by value, since a task may reply long after the caller's string is gone.
    // The reply carries JSON text, and parsing it lets tests compare values and not spelling.
    return Reply(name, [this, name](bool ok, RawJson value) {
      answers.push_back({name, ok, json::parse(value.text())});
    });
  }

  // Runs the newest job first, so a test that passes does not lean on tasks finishing in the order
  // they were started. Each job is taken out of the queue before it runs, so a job that starts
  // another one leaves the queue in order, and the loop picks up the new one as well.
  void run_tasks_in_reverse() {
    while (!tasks.empty()) {
      auto job = std::move(tasks.back());
      tasks.pop_back();
      job();
    }
  }
};

TEST(IpcDispatch, unknown_names_answer_the_not_found_text_and_run_nothing) {
  Harness h;
  Dispatcher d = h.make({{"chat_send", h.echo()}});
  // These names miss in different ways: a capital letter, a trailing space, a missing underscore,
  // 2 bytes where 8 are needed, and 25 bytes where 23 are allowed.
  for (std::string name :
       {"Chat_send", "chat_send ", "chatsend", "ab", "x_y_z_w_v_u_t_s_r_q_p_o_n"}) {
    // False does not mean silence: every unknown name also gets an answer, as the count below
    // shows.
    EXPECT_FALSE(h.call(d, name)) << name;
  }
  ASSERT_EQ(h.answers.size(), 5u);
  EXPECT_EQ(h.answers[0].value, "Command Chat_send not found");
  // The two spaces are right: one ends the name that was asked for, the other belongs to the
  // sentence.
  EXPECT_EQ(h.answers[1].value, "Command chat_send  not found");
  for (const Answer& a : h.answers) EXPECT_FALSE(a.ok);
  EXPECT_TRUE(h.tasks.empty());
  EXPECT_TRUE(h.ran.empty());
}

TEST(IpcDispatch, main_thread_commands_answer_before_returning_and_tasks_later) {
  Harness h;
  Dispatcher d = h.make({{"chat_send", h.echo()}, {"set_tray_unread", h.echo()}});
  json send{{"conversationId", uuid_text},
            {"clientMsgId", uuid_text},
            {"body", "hi"},
            {"options", json::object()}};
  EXPECT_TRUE(h.call(d, "chat_send", send));
  EXPECT_TRUE(h.call(d, "chat_send", send));
  // Both calls were accepted, but nothing is answered until their jobs run.
  EXPECT_TRUE(h.answers.empty());
  EXPECT_EQ(h.tasks.size(), 2u);

  // Called third and answered first, because this command runs inside the call and does not wait
  // for the two queued jobs.
  EXPECT_TRUE(h.call(d, "set_tray_unread", {{"unread", true}}));
  ASSERT_EQ(h.answers.size(), 1u);
  EXPECT_EQ(h.answers[0].command, "set_tray_unread");

  h.run_tasks_in_reverse();
  ASSERT_EQ(h.answers.size(), 3u);
  EXPECT_EQ(h.answers[1].command, "chat_send");
  EXPECT_EQ(h.answers[2].command, "chat_send");
  EXPECT_TRUE(h.answers[2].ok);
}

// Asking the file manager can take seconds: the main thread is let go at once.
TEST(IpcDispatch, revealing_a_file_runs_as_a_task_off_the_main_thread) {
  Harness h;
  Dispatcher d = h.make({{"file_reveal", h.echo()}});
  // True here means that the call was accepted, not that the file was shown.
  EXPECT_TRUE(h.call(d, "file_reveal", {{"attachmentId", uuid_text}}));
  EXPECT_TRUE(h.answers.empty());
  EXPECT_TRUE(h.ran.empty());
  ASSERT_EQ(h.tasks.size(), 1u);
  h.run_tasks_in_reverse();
  EXPECT_EQ(h.ran, std::vector<std::string>{"file_reveal"});
}

TEST(IpcDispatch, decoding_failures_answer_texts_and_skip_the_handler) {
  struct Case {
    std::string command;
    json args;
    std::string text;
    // Whether the command runs as a task, which decides if its failure waits in the queue or is
    // answered at once.
    bool task;
  };
  const Case cases[] = {
      {"chat_send", json::object(),
       "invalid args `conversationId` for command `chat_send`: command chat_send missing "
       "required key conversationId",
       true},
      {"set_tray_unread",
       {{"unread", nullptr}},
       "invalid args `unread` for command `set_tray_unread`: expected a boolean, found null",
       false},
      {"file_reveal",
       {{"attachmentId", "nope"}},
       "invalid args `attachmentId` for command `file_reveal`: expected a UUID, found string "
       "\"nope\"",
       true},
      // A record is read by its owner's reader before the handler, too.
      {"set_general_prefs",
       {{"prefs", {{"open_at_login", true}}}},
       "invalid args `prefs` for command `set_general_prefs`: missing field `start_hidden`",
       false},
      {"chat_send",
       {{"conversationId", uuid_text},
        {"clientMsgId", uuid_text},
        {"body", "hi"},
        {"options", {{"silent", "yes"}}}},
       "",
       true},
  };
  for (const Case& c : cases) {
    Harness h;
    Dispatcher d = h.make({{c.command, h.echo()}});
    EXPECT_TRUE(h.call(d, c.command, c.args));
    // A task command queues its job even when its arguments are bad, and a main-thread command
    // queues nothing.
    EXPECT_EQ(h.tasks.size(), c.task ? 1u : 0u) << c.command;
    h.run_tasks_in_reverse();
    // Exactly one answer: a failed decoding must not be followed by a second reply from the
    // handler.
    ASSERT_EQ(h.answers.size(), 1u) << c.command;
    EXPECT_FALSE(h.answers[0].ok);
    if (c.text.empty()) {
      // The record's own words follow the shell's prefix.
      const std::string prefix = "invalid args `options` for command `" + c.command + "`: ";
      EXPECT_EQ(h.answers[0].value.get<std::string>().rfind(prefix, 0), 0u) << h.answers[0].value;
    } else {
      EXPECT_EQ(h.answers[0].value, c.text);
    }
    EXPECT_TRUE(h.ran.empty()) << c.command;
  }
}

TEST(IpcDispatch, missing_shared_state_fails_before_any_argument_is_read) {
  struct Case {
    std::string command;
    SharedState missing;
    std::string text;
  };
  // The text names the state by the command's own word for it, which need not match the enum:
  // `notify_state` appears as `sink` and `signup_pending` as `pending`.
  const Case cases[] = {
      {"notify_prefs", SharedState::notify_state,
       "state `sink` of command `notify_prefs` was never registered"},
      {"set_general_prefs", SharedState::shell,
       "state `shell` of command `set_general_prefs` was never registered"},
      {"signup_verify", SharedState::signup_pending,
       "state `pending` of command `signup_verify` was never registered"},
  };
  for (const Case& c : cases) {
    Harness h;
    h.registered.erase(c.missing);
    Dispatcher d = h.make({{c.command, h.echo()}});
    // Empty arguments would fail too; the state is checked first.
    EXPECT_TRUE(h.call(d, c.command, json::object()));
    h.run_tasks_in_reverse();
    ASSERT_EQ(h.answers.size(), 1u);
    EXPECT_EQ(h.answers[0].value, c.text);
    EXPECT_TRUE(h.ran.empty());
  }
}

TEST(IpcDispatch, stage_bytes_hands_the_raw_request_to_its_handler) {
  Harness h;
  std::vector<std::uint8_t> seen;
  std::optional<std::string> name;
  HandlerSet handlers;
  // `add_command` files the handler under the command named by its argument struct, so no name is
  // passed here. The lambda writes to locals by reference, which is fine because they outlive the
  // dispatcher's calls.
  add_command<FilesStageBytesArgs>(handlers,
                                   [&](FilesStageBytesArgs args, CommandCall&, Reply reply) {
                                     seen = args.request.body;
                                     name = args.request.name;
                                     reply.ok(nullptr);
                                   });
  Dispatcher d = h.make(std::move(handlers));
  Invocation invocation;
  invocation.name = "files_stage_bytes";
  invocation.args = nullptr;
  invocation.bytes = std::vector<std::uint8_t>{9, 8, 7};
  invocation.headers = {{"x-qz-name", "a.txt"}, {"x-qz-kind", "file"}};
  EXPECT_TRUE(d.ipc_dispatch(std::move(invocation), h.reply_for("files_stage_bytes")));
  // No queued job is run before this check, so the answer must have come from inside the call.
  ASSERT_EQ(h.answers.size(), 1u);
  EXPECT_TRUE(h.answers[0].ok);
  EXPECT_EQ(seen, (std::vector<std::uint8_t>{9, 8, 7}));
  EXPECT_EQ(name, "a.txt");
}

// A struct that is not the row's: the row of `chat_open` reads its own.
struct NotTheRowsStruct {
  // Files the handler under `chat_open`, although the table row decodes into a different type.
  static constexpr std::string_view command = "chat_open";
  core::Uuid conversation_id;
  // Uses the same key as the row, so decoding succeeds and the later refusal rests on the type
  // alone.
  auto fields() { return arg::fields(arg::required("conversationId", conversation_id)); }
};

TEST(IpcDispatch, handlers_receive_their_rows_struct_and_no_argument_object) {
  Harness h;
  std::optional<ChatJumpToArgs> seen;
  bool args_gone = false;
  HandlerSet handlers;
  add_command<ChatJumpToArgs>(handlers, [&](ChatJumpToArgs args, CommandCall& call, Reply reply) {
    seen = args;
    // Looks at the invocation from inside the handler, where the arguments must already be gone.
    // The values are in the struct and nowhere else in the call.
    args_gone = call.invocation.args.is_null();
    reply.ok(nullptr);
  });
  add_command<NotTheRowsStruct>(handlers, [&](NotTheRowsStruct, CommandCall&, Reply reply) {
    h.ran.push_back("chat_open");
    reply.ok(nullptr);
  });
  // The set is moved into the dispatcher, so every handler has to be added before this line.
  Dispatcher d = h.make(std::move(handlers));
  EXPECT_TRUE(h.call(d, "chat_jump_to", {{"conversationId", uuid_text}, {"seq", 7}}));
  EXPECT_TRUE(h.call(d, "chat_open", {{"conversationId", uuid_text}}));
  h.run_tasks_in_reverse();
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->conversation_id, *core::Uuid::parse(uuid_text));
  EXPECT_EQ(seen->seq, 7);
  EXPECT_TRUE(args_gone);

  // The handler of another struct never runs; the call fails with a text that says why.
  EXPECT_TRUE(h.ran.empty());
  ASSERT_EQ(h.answers.size(), 2u);
  // Picks the answer by name, because the order of the two depends on how the jobs are run.
  const Answer& open = h.answers[0].command == "chat_open" ? h.answers[0] : h.answers[1];
  EXPECT_FALSE(open.ok);
  // The struct's type is checked when the handler is about to be called, so the mismatch becomes
  // an error reply for the page and not a handler run with wrong values.
  EXPECT_EQ(open.value, "arguments of command `chat_open` were not read into its handler's struct");
}

TEST(AddCommand, refuses_a_second_handler_for_one_command) {
  HandlerSet handlers;
  auto body = [](ChatJumpToArgs, CommandCall&, Reply reply) { reply.ok(nullptr); };
  add_command<ChatJumpToArgs>(handlers, body);
  // A second handler throws while the set is being filled, so a clash shows at start-up and not at
  // the first call.
  EXPECT_THROW(add_command<ChatJumpToArgs>(handlers, body), std::logic_error);
  // The refused handler leaves the set as it was, with the first one still in place.
  EXPECT_EQ(handlers.size(), 1u);
}

TEST(IpcDispatch, unavailable_commands_answer_the_command_error_object) {
  Harness h;
  Dispatcher d = h.make(unavailable_handlers());
  // Here the error value is an object, unlike the plain texts of failed lookups and decodings. The
  // comparison covers both fields, so `request_id` must be present as null and not left out.
  const json expected{{"code", unavailable_code}, {"request_id", nullptr}};
  EXPECT_TRUE(h.call(d, "app_info"));
  EXPECT_TRUE(h.call(d, "chat_refresh"));
  h.run_tasks_in_reverse();
  ASSERT_EQ(h.answers.size(), 2u);
  for (const Answer& a : h.answers) {
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.value, expected) << a.command;
  }
}

TEST(IpcDispatch, every_table_command_answers_exactly_once_with_the_shipped_handlers) {
  Harness h;
  Dispatcher d = h.make(unavailable_handlers());
  for (const CommandEntry& spec : command_table()) {
    // Arguments are not needed: each call fails on its first key or answers unavailable.
    EXPECT_TRUE(h.call(d, std::string(spec.name))) << spec.name;
  }
  // Task commands have answered nothing up to this point, so the count below is complete only
  // after their jobs have run.
  h.run_tasks_in_reverse();
  // Holds the total number of answers to the number of rows, so a command that stays silent or
  // replies twice changes the count.
  EXPECT_EQ(h.answers.size(), command_table().size());
}

}  // namespace
}  // namespace zelto::desktop
