/*
 * Connects the call commands to the core client's call operations: the rows say how a command runs
 * and which arguments it takes, and the handlers turn the core's result into the reply. A handler
 * receives a client and typed arguments, and a small coroutine or helper answers with JSON text,
 * null or the failure. The coroutines hold the client by value, because the core works on a plain
 * reference to it across suspensions. Rows and handlers are separate lists, so a new command needs
 * an entry in both.
 */
#include "desktop/commands/calls/call_commands.hpp"

#include <optional>
#include <string>
#include <utility>

#include "base/wipe.hpp"
#include "core/chat/calls/call_media_keys.hpp"
#include "core/chat/calls/call_signalling.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/call_keys.hpp"
#include "desktop/commands/calls/call_args.hpp"
#include "desktop/commands/calls/call_window_commands.hpp"
#include "desktop/commands/client_command.hpp"
#include "desktop/commands/command_row.hpp"
#include "desktop/commands/typed_handler.hpp"

namespace zelto::desktop {
namespace {

using Client = ChatClient;
using chat::Uuid;
using ViewWork = boost::asio::awaitable<core::CoreResult<core::CallView>>;

// The view is written once and its keys wiped at once; the text is the answer's one copy here.
CommandOutcome view_answer(core::CoreResult<core::CallView> view) {
  // The error has to leave first: `*view` may be read only once the result is known to hold a
  // view.
  if (!view) return command_failure(view.error());
  core::json::Writer writer;
  core::call_view_write(writer, *view);
  return RawJson::from_writer(writer.take());
}

// The unnamed parameter is needed: a coroutine keeps its parameters in its frame, so this one
// holds the client alive while `work`, made from a plain reference to it, is suspended.
boost::asio::awaitable<CommandOutcome> answer_view(ViewWork work, Client) {
  auto view = co_await std::move(work);
  co_return view_answer(std::move(view));
}

boost::asio::awaitable<CommandOutcome> answer_keys(Client client, Uuid call_id) {
  auto asking = chat::calls_keys(*client, call_id);
  auto keys = co_await std::move(asking);
  if (!keys) co_return command_failure(keys.error());
  core::json::Writer writer;
  core::call_keys_write(writer, *keys);
  // The order matters: the keys must be in the JSON text before the struct is wiped, and the wipe
  // comes before the answer leaves. The text still contains them. A failed request has returned
  // earlier, with no keys to wipe.
  core::call_keys_wipe(*keys);
  co_return RawJson::from_writer(writer.take());
}

boost::asio::awaitable<CommandOutcome> answer_leave(Client client, Uuid call_id) {
  auto leaving = chat::calls_leave(*client, call_id);
  auto left = co_await std::move(leaving);
  // Only a failure is looked at; whatever a successful leave yields is not passed to the page.
  if (!left) co_return command_failure(left.error());
  co_return nlohmann::json(nullptr);
}

// A reload of the main page while the call window runs the call must not hang it up.
boost::asio::awaitable<CommandOutcome> answer_abandon(Client client, bool call_window_open) {
  // Null is also the answer of an abandon that went through, so the page cannot tell the skipped
  // case from the done one.
  if (call_window_open) co_return nlohmann::json(nullptr);
  auto abandoning = chat::calls_abandon(*client);
  co_return null_or_failure(co_await std::move(abandoning));
}

boost::asio::awaitable<CommandOutcome> answer_live(Client client, Uuid conversation_id) {
  auto asking = chat::calls_live(*client, conversation_id);
  auto live = co_await std::move(asking);
  // There are two layers here: the outer result may be a failure, and the value inside it may be
  // empty. The first answers an error, the second null, and only after both checks may `**live` be
  // read.
  if (!live) co_return command_failure(live.error());
  if (!*live) co_return nlohmann::json(nullptr);
  co_return RawJson::from_writer(core::json::to_json(**live));
}

boost::asio::awaitable<CommandOutcome> answer_peer(Client client, Uuid conversation_id) {
  // Nothing is awaited: calls_peer returns at once with a user or nothing, so there is no failure
  // to report. It is still a coroutine so that with_client can take it like the others.
  const std::optional<core::User> peer = chat::calls_peer(*client, conversation_id);
  if (!peer) co_return nlohmann::json(nullptr);
  co_return RawJson::from_writer(core::json::to_json(*peer));
}

}  // namespace

std::vector<CommandEntry> call_command_rows() {
  using namespace arg_rules;
  // The argument names and choice words in these rows have to agree with fields() of the same
  // type; "sources", for example, lists the three words of call_source_texts.
  const std::vector<SharedState> core_state{S::core};
  return {
      command_row<CallStartArgs>(Runs::task, core_state, {conv(), flag("video")}),
      command_row<CallStartGroupArgs>(Runs::task, core_state, {conv(), flag("video")}),
      command_row<CallJoinArgs>(Runs::task, core_state, {uuid("callId")}),
      command_row<CallDeclineArgs>(Runs::task, core_state, {uuid("callId")}),
      command_row<CallLeaveArgs>(Runs::task, core_state, {uuid("callId")}),
      command_row<CallAbandonArgs>(Runs::task, core_state, {}),
      command_row<CallKeysArgs>(Runs::task, core_state, {uuid("callId")}),
      command_row<CallLiveArgs>(Runs::task, core_state, {conv()}),
      command_row<CallMuteArgs>(Runs::task, core_state,
                                {uuid("callId"), uuid("userId"),
                                 pick_list("sources", {"microphone", "camera", "screen_share"})}),
      command_row<CallRemoveArgs>(Runs::task, core_state, {uuid("callId"), uuid("userId")}),
      command_row<CallPeerArgs>(Runs::task, core_state, {conv()}),
  };
}

HandlerSet call_command_handlers(ShellContext& context) {
  HandlerSet h;
  add_command<CallStartArgs>(h, with_client(context, [](Client client, CallStartArgs args) {
                               // The work is made in its own statement, before the client is
                               // moved. Within one call the order of the arguments is not fixed,
                               // so `*client` could be read from a pointer already emptied. The
                               // group start and the join below keep the same order.
                               auto work =
                                   chat::calls_start(*client, args.conversation_id, args.video);
                               return answer_view(std::move(work), std::move(client));
                             }));
  add_command<CallStartGroupArgs>(
      h, with_client(context, [](Client client, CallStartGroupArgs args) {
        auto work = chat::calls_start_group(*client, args.conversation_id, args.video);
        return answer_view(std::move(work), std::move(client));
      }));
  add_command<CallJoinArgs>(h, with_client(context, [](Client client, CallJoinArgs args) {
                              auto work = chat::calls_join(*client, args.call_id);
                              return answer_view(std::move(work), std::move(client));
                            }));
  add_command<CallLeaveArgs>(h, with_client(context, [](Client client, CallLeaveArgs args) {
                               return answer_leave(std::move(client), args.call_id);
                             }));
  // The handler keeps a reference to `context`, which must outlive the handler set. Whether the
  // window exists is settled here, before the coroutine starts, so a window closing later does not
  // change the decision.
  add_command<CallAbandonArgs>(h, with_client(context, [&context](Client client, CallAbandonArgs) {
                                 return answer_abandon(std::move(client),
                                                       call_window_exists(context));
                               }));
  // Here, and for mute and remove below, the lambda hands the core's return value straight on, so
  // no answer coroutine is written for them.
  add_null_command<CallDeclineArgs>(h, context, [](chat::CoreClient& client, CallDeclineArgs args) {
    return chat::calls_decline(client, args.call_id);
  });
  add_command<CallKeysArgs>(h, with_client(context, [](Client client, CallKeysArgs args) {
                              return answer_keys(std::move(client), args.call_id);
                            }));
  add_command<CallLiveArgs>(h, with_client(context, [](Client client, CallLiveArgs args) {
                              return answer_live(std::move(client), args.conversation_id);
                            }));
  add_null_command<CallMuteArgs>(h, context, [](chat::CoreClient& client, CallMuteArgs args) {
    // `args` is the lambda's own copy, so its list can be moved out.
    return chat::calls_mute(client, args.call_id, args.user_id, std::move(args.sources));
  });
  add_null_command<CallRemoveArgs>(h, context, [](chat::CoreClient& client, CallRemoveArgs args) {
    return chat::calls_remove(client, args.call_id, args.user_id);
  });
  add_command<CallPeerArgs>(h, with_client(context, [](Client client, CallPeerArgs args) {
                              return answer_peer(std::move(client), args.conversation_id);
                            }));
  return h;
}

}  // namespace zelto::desktop
