/*
 * Runs the call window's commands against the window's shell and its shared state. Opening,
 * changing the mode and expanding post their work to the GUI thread and reply from there; taking
 * the payload replies on the calling thread, and closing replies without waiting for the window to
 * go. A start and a join both become a payload that callwin_open receives together with the state,
 * and the take command asks that state for one. Failures go through callwin_error, so their text
 * reaches the log and not the page.
 */
#include "desktop/commands/calls/call_window_commands.hpp"

#include <memory>
#include <string>
#include <utility>

#include "core/base/log.hpp"
#include "desktop/base/command_error.hpp"
#include "desktop/call/call_window_state.hpp"
#include "desktop/call/callwin.hpp"
#include "desktop/commands/calls/call_window_args.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/typed_handler.hpp"

namespace zelto::desktop {
namespace {

constexpr std::string_view log_target = "zelto::desktop::call";

// Registered at start-up before any command runs; a missing one is a failure of the window.
std::shared_ptr<CallWindow> state_of(ShellContext& context) { return context.states.call_window(); }

// Runs `work` with the call window's shell on the GUI thread; the reply goes with it. Without
// a shell (a program built without the call window) the command fails as a window failure.
template <class Work>
void on_gui(ShellContext& context, Reply reply, Work work) {
  // This copy of the shared pointer moves into the posted closure, so the shell lives until the
  // work has run, even if the context lets go of it meanwhile.
  std::shared_ptr<CallWindowShell> shell = context.call_window;
  if (!shell) {
    reply.fail(callwin_error("the program has no call window"));
    return;
  }
  // The work runs after this function may have returned, so the reply needs an owner beyond the
  // stack. Holding it in a shared box also lets the closure be copied where the reply itself could
  // only be moved.
  auto box = std::make_shared<Reply>(std::move(reply));
  context.main_thread.post(
      [shell = std::move(shell), box, work = std::move(work)]() mutable { work(*shell, *box); });
}

void answer(Reply& reply, const ShellResult& outcome) {
  if (outcome) {
    reply.ok(nullptr);
  } else {
    reply.fail(callwin_error(outcome.error()));
  }
}

void open(ShellContext& context, CallWindowPayload payload, Reply reply) {
  auto state = state_of(context);
  // Checked before posting, so this failure is answered without a trip to the GUI thread.
  if (!state) {
    reply.fail(callwin_error("the call window's state is not registered"));
    return;
  }
  // The closure shares the state and owns the payload. It moves the payload out when it runs,
  // which is why it is mutable and good for one run.
  on_gui(context, std::move(reply),
         [state, payload = std::move(payload)](CallWindowShell& shell, Reply& reply) mutable {
           answer(reply, callwin_open(shell, *state, std::move(payload)));
         });
}

void take(ShellContext& context, Reply reply) {
  auto state = state_of(context);
  std::optional<CallWindowPayload> payload;
  // A missing state and a state with nothing waiting end alike: `payload` stays empty and the
  // reply is null, not an error.
  if (state) payload = state->take();
  if (!payload) {
    reply.ok(nullptr);
    return;
  }
  reply.ok(RawJson::from_writer(call_window_payload_write(*payload)));
}

void set_mode(ShellContext& context, CallWindowModeArgs args, Reply reply) {
  on_gui(context, std::move(reply), [args](CallWindowShell& shell, Reply& reply) {
    // Asked on the GUI thread, right before the change. Without a window there is nothing to
    // change and the answer is null, whereas a program without a shell has already failed in
    // on_gui.
    if (!shell.exists()) {
      reply.ok(nullptr);
      return;
    }
    answer(reply, callwin_apply_mode(shell, args.mode, args.video));
  });
}

void show(ShellContext& context, Reply reply) {
  // on_gui would answer a missing shell with a failure; this command answers null instead, so the
  // test has to come first.
  if (!context.call_window) {
    reply.ok(nullptr);
    return;
  }
  // The result of the emit is dropped, so the null reply does not tell the page whether there was
  // a call to expand.
  on_gui(context, std::move(reply), [](CallWindowShell& shell, Reply& reply) {
    (void)callwin_emit_if_call(shell, call_expand_event);
    reply.ok(nullptr);
  });
}

// Answered at once: the window goes when the GUI loop comes to it, and the payload stays.
void close(ShellContext& context, Reply reply) {
  if (std::shared_ptr<CallWindowShell> shell = context.call_window) {
    context.main_thread.post([shell] {
      // The window may have gone between the post and this run. A failing destroy is ignored, as
      // the reply does not wait for it.
      if (shell->exists()) (void)shell->destroy();
    });
  }
  reply.ok(nullptr);
}

}  // namespace

RawJson callwin_error(std::string_view failure) {
  core::log::warn(log_target, "call window", {{"error", std::string(failure)}});
  // The returned object is built without `failure`, so different failures look the same to the
  // page and only the log tells them apart.
  return command_error_json(CommandError::from(core::CoreError::wrong_state()));
}

bool call_window_exists(const ShellContext& context) {
  // Uses the query meant for any thread, not the exists() that the posted closures call on the GUI
  // thread.
  return context.call_window && context.call_window->exists_from_any_thread();
}

std::vector<CommandEntry> call_window_command_rows() {
  using namespace arg_rules;
  // The call window's state comes through the application, not the core.
  return {
      command_row<CallWindowStartArgs>(
          Runs::task, {},
          {conv(), flag("video"), opt("group", ArgType::boolean), opt_rec("chat", "ChatLook")}),
      command_row<CallWindowJoinArgs>(Runs::task, {},
                                      {rec("call", "Call"), opt_rec("chat", "ChatLook")}),
      command_row<CallWindowTakeArgs>(Runs::task, {}, {}),
      command_row<CallWindowModeArgs>(Runs::task, {},
                                      {pick("mode", {"ring", "full", "mini"}), flag("video")}),
      command_row<CallWindowShowArgs>(Runs::task, {}, {}),
      command_row<CallWindowCloseArgs>(Runs::task, {}, {}),
  };
}

HandlerSet call_window_command_handlers(ShellContext& context) {
  // The handlers below capture `context` by reference, so it must outlive the returned set.
  HandlerSet h;
  add_command<CallWindowStartArgs>(
      h, [&context](CallWindowStartArgs args, CommandCall&, Reply reply) {
        // Absent and false stop being different here: a missing `group` becomes false, while a
        // missing `chat` stays missing.
        CallWindowStart start{args.conversation_id, args.video, args.group.value_or(false),
                              std::move(args.chat)};
        open(context, std::move(start), std::move(reply));
      });
  add_command<CallWindowJoinArgs>(
      h, [&context](CallWindowJoinArgs args, CommandCall&, Reply reply) {
        open(context, CallWindowJoin{std::move(args.call), std::move(args.chat)}, std::move(reply));
      });
  add_command<CallWindowTakeArgs>(h, [&context](CallWindowTakeArgs, CommandCall&, Reply reply) {
    take(context, std::move(reply));
  });
  add_command<CallWindowModeArgs>(h,
                                  [&context](CallWindowModeArgs args, CommandCall&, Reply reply) {
                                    set_mode(context, args, std::move(reply));
                                  });
  add_command<CallWindowShowArgs>(h, [&context](CallWindowShowArgs, CommandCall&, Reply reply) {
    show(context, std::move(reply));
  });
  add_command<CallWindowCloseArgs>(h, [&context](CallWindowCloseArgs, CommandCall&, Reply reply) {
    close(context, std::move(reply));
  });
  return h;
}

}  // namespace zelto::desktop
