#include "desktop/bridge/page_bridge.hpp"

#include <webkit2/webkit2.h>

#include <map>
#include <utility>

#include "base/wipe.hpp"
#include "core/base/log.hpp"
#include "desktop/base/glib_main_thread.hpp"
#include "desktop/base/gobject_ptr.hpp"
#include "desktop/base/heap_trim.hpp"
#include "desktop/bridge/bridge_message.hpp"
#include "desktop/bridge/bridge_script.hpp"
#include "desktop/bridge/permissions.hpp"
#include "desktop/window/window_operations.hpp"

namespace zelto::desktop {

using nlohmann::json;

struct ViewBridge;

struct BridgeHub::State {
  BridgeOptions options;
  CommandHandler handler;
  std::map<std::string, ViewBridge*> bridges;
};

namespace {

constexpr const char* bridge_key = "zelto-page-bridge";

// Runs `work` on the main thread: at once when called there, else from the main loop. Never
// g_main_context_invoke from another thread: it would run `work` there whenever the loop
// happens not to hold the context.
void on_main_thread(std::function<void()> work) {
  if (g_main_context_is_owner(g_main_context_default())) {
    work();
    return;
  }
  post_to_main(std::move(work));
}

// Answers one page message. Every answer resolves the page's promise with an envelope.
class PendingAnswer {
 public:
  PendingAnswer(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(gobject_ref(context)) {}
  ~PendingAnswer() { webkit_script_message_reply_unref(reply_); }
  PendingAnswer(const PendingAnswer&) = delete;
  PendingAnswer& operator=(const PendingAnswer&) = delete;

  // As text, which the page parses: made into values here, a large answer would be built in
  // this process's own script heap only to be copied over value by value.
  // Once handed over, the text is wiped: an answer may carry a call's keys or a room token.
  void send(RawJson envelope) {
    std::string text = std::move(envelope).take();
    gobject_ptr<JSCValue> value(jsc_value_new_string(context_.get(), text.c_str()));
    webkit_script_message_reply_return_value(reply_, value.get());
    page_hand_over_trim().handed_over(text.size());
    base::wipe(text.data(), text.size());
  }

 private:
  WebKitScriptMessageReply* reply_;
  gobject_ptr<JSCContext> context_;
};

// The code of a failed answer, for the log: the error's message may quote what the user typed.
std::string error_code_of(const RawJson& error) {
  const json parsed = json::parse(error.text(), nullptr, false);
  if (parsed.is_object()) {
    const auto code = parsed.find("code");
    if (code != parsed.end() && code->is_string()) return code->get<std::string>();
  }
  return "unknown";
}

// The answer's WebKit objects are released on the main thread only: the sink moves its one
// reference into the work it posts there. Each handing-over is logged at debug level by the
// command's name, so that whoever watches the program (its Xvfb runs) can wait for an answer
// instead of guessing when a busy page is done.
Reply::Sink sink_for(std::shared_ptr<PendingAnswer> pending, std::string command) {
  return
      [pending = std::move(pending), command = std::move(command)](bool ok, RawJson value) mutable {
        auto deliver = [pending = std::move(pending), command = std::move(command), ok,
                        value = std::move(value)]() mutable {
          pending->send(ok ? ok_envelope(value) : error_envelope(value));
          // The answer may hold keys or tokens: its text is wiped once the page has its copy.
          const bool failed = !ok;
          std::string code = failed ? error_code_of(value) : std::string();
          std::string held = std::move(value).take();
          base::wipe(held.data(), held.size());
          if (failed) {
            core::log::debug("zelto::desktop::bridge", "command answered",
                             {{"command", command}, {"ok", ok}, {"code", code}});
          } else {
            core::log::debug("zelto::desktop::bridge", "command answered",
                             {{"command", command}, {"ok", ok}});
          }
        };
        on_main_thread(std::move(deliver));
      };
}

}  // namespace

struct ViewBridge {
  WebKitWebView* view = nullptr;  // not owned: the bridge lives inside the view
  gobject_ptr<WebKitUserContentManager> content;
  gulong message_handler = 0;
  std::string label;
  std::weak_ptr<BridgeHub::State> hub;

  ~ViewBridge() {
    g_signal_handler_disconnect(content.get(), message_handler);
    webkit_user_content_manager_unregister_script_message_handler(content.get(),
                                                                  bridge_handler_name.data());
    content.reset();
    if (auto state = hub.lock()) {
      auto found = state->bridges.find(label);
      if (found != state->bridges.end() && found->second == this) state->bridges.erase(found);
    }
  }

  bool from_bundle(const BridgeHub::State& state) const {
    const char* uri = webkit_web_view_get_uri(view);
    return uri && is_bundle_page(uri, state.options.bundle_origin);
  }

  void deliver(const std::string& script) {
    auto state = hub.lock();
    if (!state || !from_bundle(*state)) return;
    webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
    page_hand_over_trim().handed_over(script.size());
  }
};

namespace {

// A delivered event's script is wiped: a `call_keys` event carries a call's keys.
void deliver_to_all(BridgeHub::State& state, std::string_view event, const RawJson& payload) {
  std::string script = event_delivery_script(event, payload);
  // Copied first: a page's listener cannot change the map, but a closing window could.
  std::vector<ViewBridge*> targets;
  for (auto& [label, bridge] : state.bridges) targets.push_back(bridge);
  for (ViewBridge* bridge : targets) bridge->deliver(script);
  base::wipe(script.data(), script.size());
}

void deliver_to(BridgeHub::State& state, const std::string& label, std::string_view event,
                const RawJson& payload) {
  auto found = state.bridges.find(label);
  if (found == state.bridges.end()) return;
  std::string script = event_delivery_script(event, payload);
  found->second->deliver(script);
  base::wipe(script.data(), script.size());
}

core::Result<json, std::string> run_shell_call(ViewBridge& bridge, BridgeHub::State& state,
                                               const ShellCall& call) {
  using Outcome = core::Result<json, std::string>;
  const std::string& op = call.operation;
  const BridgeOptions& options = state.options;

  if (op == "event:listen" || op == "event:unlisten") return json(nullptr);
  if (op == "event:emit" || op == "event:emit_to") {
    auto event = call.args.find("event");
    if (event == call.args.end() || !event->is_string())
      return core::fail(std::string("event name must be text"));
    // The page's own payload, parsed with its message: dumped once for the delivery.
    RawJson payload(call.args.value("payload", json()));
    if (op == "event:emit") {
      deliver_to_all(state, event->get_ref<const std::string&>(), payload);
      return json(nullptr);
    }
    auto target = call.args.find("target");
    if (target == call.args.end() || !target->is_string())
      return core::fail(std::string("target must be a window label"));
    deliver_to(state, target->get<std::string>(), event->get_ref<const std::string&>(), payload);
    return json(nullptr);
  }

  if (op == "app:version") return json(options.app_version);
  if (op == "app:name") return json(options.app_name);
  if (op == "app:identifier") return json(options.app_identifier);
  if (op == "app:shell_version") return json(options.app_version);
  if (op == "app:bundle_type") return json(nullptr);
  if (op == "app:supports_multiple_windows") return json(true);
  if (op == "app:register_listener" || op == "app:remove_listener") return json(nullptr);

  if (op == "window-state:filename") return json(".window-state.json");
  if (op == "window-state:save_window_state") {
    if (!options.save_window_state) return core::fail(std::string("window state is not available"));
    options.save_window_state();
    return json(nullptr);
  }
  if (op == "window-state:restore_state") {
    if (!options.restore_window_state)
      return core::fail(std::string("window state is not available"));
    std::string label = call.args.value("label", bridge.label);
    options.restore_window_state(label);
    return json(nullptr);
  }

  if (auto outcome = run_window_operation(bridge.view, op, call.args)) return std::move(*outcome);
  return Outcome(core::fail(op + " is not an operation of the shell"));
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer data) {
  auto* bridge = static_cast<ViewBridge*>(data);
  auto pending = std::make_shared<PendingAnswer>(reply, jsc_value_get_context(value));
  auto state = bridge->hub.lock();
  if (!state) {
    pending->send(error_envelope(RawJson::string("the shell is shutting down")));
    return TRUE;
  }
  if (!bridge->from_bundle(*state)) {
    pending->send(error_envelope(RawJson::string("this page may not call the shell")));
    return TRUE;
  }
  if (!jsc_value_is_string(value)) {
    pending->send(error_envelope(RawJson::string("bridge message is not text")));
    return TRUE;
  }
  glib_string text(jsc_value_to_string(value));
  auto message = parse_page_message(text.get());
  if (!message) {
    pending->send(error_envelope(RawJson::string(message.error())));
    return TRUE;
  }

  if (auto* invocation = std::get_if<Invocation>(&*message)) {
    invocation->window_label = bridge->label;
    Reply answer(invocation->name, sink_for(pending, invocation->name));
    if (!state->handler) {
      answer.fail(unknown_command_text(invocation->name));
      return TRUE;
    }
    CommandHandler handler = state->handler;
    handler(std::move(*invocation), std::move(answer));
    return TRUE;
  }

  const auto& call = std::get<ShellCall>(*message);
  if (!shell_operation_allowed(bridge->label, call.operation, true)) {
    pending->send(error_envelope(
        RawJson::string(call.operation + " not allowed in window " + bridge->label)));
    return TRUE;
  }
  auto outcome = run_shell_call(*bridge, *state, call);
  pending->send(outcome ? ok_envelope(RawJson(*outcome))
                        : error_envelope(RawJson::string(outcome.error())));
  return TRUE;
}

}  // namespace

BridgeHub::BridgeHub(BridgeOptions options, CommandHandler handler)
    : state_(std::make_shared<State>(State{std::move(options), std::move(handler), {}})) {}

BridgeHub::~BridgeHub() = default;

bool BridgeHub::attach(WebKitWebView* view, std::string label) {
  if (state_->bridges.contains(label) || g_object_get_data(G_OBJECT(view), bridge_key))
    return false;
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(
          content, bridge_handler_name.data(), nullptr)) {
    return false;
  }

  WebKitUserScript* script =
      webkit_user_script_new(bridge_script().data(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

  auto* bridge = new ViewBridge;
  bridge->view = view;
  bridge->content = gobject_ref(content);
  bridge->label = label;
  bridge->hub = state_;
  std::string signal = "script-message-with-reply-received::" + std::string(bridge_handler_name);
  bridge->message_handler =
      g_signal_connect(content, signal.c_str(), G_CALLBACK(on_message), bridge);
  g_object_set_data_full(G_OBJECT(view), bridge_key, bridge,
                         [](gpointer data) { delete static_cast<ViewBridge*>(data); });
  state_->bridges.emplace(std::move(label), bridge);
  return true;
}

void BridgeHub::emit(std::string event, RawJson payload) {
  std::weak_ptr<State> weak = state_;
  auto work = [weak, event = std::move(event), payload = std::move(payload)]() mutable {
    if (auto state = weak.lock()) deliver_to_all(*state, event, payload);
    std::string held = std::move(payload).take();
    base::wipe(held.data(), held.size());
  };
  on_main_thread(std::move(work));
}

void BridgeHub::emit_to(std::string label, std::string event, RawJson payload) {
  std::weak_ptr<State> weak = state_;
  auto work = [weak, label = std::move(label), event = std::move(event),
               payload = std::move(payload)]() mutable {
    if (auto state = weak.lock()) deliver_to(*state, label, event, payload);
    std::string held = std::move(payload).take();
    base::wipe(held.data(), held.size());
  };
  on_main_thread(std::move(work));
}

}  // namespace zelto::desktop
