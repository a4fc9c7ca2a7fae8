// Runs on a private session bus (dbus-run-session): a listener here owns
// org.freedesktop.Notifications and records what the program's notifications send it.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/notify/dbus_notifications.hpp"
#include "desktop/notify/notify_open_chat.hpp"
#include "desktop/notify/notify_sink.hpp"
#include "support/required_tool.hpp"

namespace zelto::desktop {
namespace {

// Exercises DbusNotifications over a real bus by playing the notification service in the same
// process. Listener takes the service name on one connection and stores the text of the Notify
// calls it gets, while the program side works on another connection. Both ends are dispatched from
// the default main context, so a test sees nothing arrive until run_until turns that loop. Traffic
// in the other direction goes through emit_action, which sends ActionInvoked from whichever
// connection the test picks. Both tests create the Listener first, and destroy the
// DbusNotifications before dropping its connection.
constexpr const char* listener_xml = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
  </interface>
</node>)";

const core::Uuid chat_id = *core::Uuid::parse("11111111-1111-4111-8111-111111111111");

// The condition is checked before each iteration, so one that already holds returns without
// dispatching anything. TRUE makes an iteration sleep until a source is ready, so the condition
// has to be changed by something this loop dispatches.
void run_until(const std::function<bool()>& done) {
  while (!done()) g_main_context_iteration(nullptr, TRUE);
}

// Opens a new connection each time instead of the shared one g_bus_get_sync would return. Each
// connection therefore has its own unique name on the bus, which is what lets a receiver tell the
// service from a stranger. The caller owns the reference; on failure the test is marked failed and
// null is returned.
GDBusConnection* connect_bus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  GError* error = nullptr;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (!bus) ADD_FAILURE() << error->message;
  return bus;
}

// A notification service: answers its capabilities, records every Notify, gives ids from 700.
struct Listener {
  GDBusConnection* bus = connect_bus();
  std::vector<std::string> capabilities;
  std::vector<std::string> notified;  // each call's arguments as GVariant text
  guint next_id = 700;
  // Set by the name-acquired callback and awaited by the constructor.
  bool owned = false;
  guint object = 0;
  guint name = 0;

  // The object is registered before the name is requested, so a caller that can see the name also
  // finds the methods behind it. The constructor returns once the name is held. Both registrations
  // keep a raw pointer to this Listener, so it must stay at one address while they last.
  explicit Listener(std::vector<std::string> caps) : capabilities(std::move(caps)) {
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(listener_xml, nullptr);
    // The property slots are null because the XML declares no properties.
    static const GDBusInterfaceVTable vtable{on_call, nullptr, nullptr, {}};
    object =
        g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications",
                                          info->interfaces[0], &vtable, this, nullptr, nullptr);
    // The registration holds its own reference to the interface description, so this one can go.
    g_dbus_node_info_unref(info);
    name = g_bus_own_name_on_connection(
        bus, notifications_name, G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, gpointer self) {
          static_cast<Listener*>(self)->owned = true;
        },
        nullptr, this, nullptr);
    run_until([this] { return owned; });
  }
  // Gives the name up first, so the next Listener can take it, then removes the object whose
  // handler points here, and drops the connection last because both earlier steps use it.
  ~Listener() {
    g_bus_unown_name(name);
    g_dbus_connection_unregister_object(bus, object);
    g_object_unref(bus);
  }

  // Static because GLib calls it as a plain C function; the Listener comes back through the user
  // data. The XML declares two methods, so whatever isn't GetCapabilities is taken as Notify.
  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                      const gchar* method, GVariant* parameters, GDBusMethodInvocation* call,
                      gpointer data) {
    auto* self = static_cast<Listener*>(data);
    if (std::string_view(method) == "GetCapabilities") {
      GVariantBuilder caps;
      g_variant_builder_init(&caps, G_VARIANT_TYPE("as"));
      for (const auto& cap : self->capabilities) g_variant_builder_add(&caps, "s", cap.c_str());
      // Building the tuple consumes the builder, so it needs no clearing. With no capabilities the
      // reply is an empty array, still of type "as".
      g_dbus_method_invocation_return_value(call, g_variant_new("(as)", &caps));
      return;
    }
    // FALSE leaves out type annotations: an unsigned zero prints as 0, not as uint32 0. The
    // expected texts in the tests depend on this form.
    gchar* text = g_variant_print(parameters, FALSE);
    self->notified.emplace_back(text);
    g_free(text);
    g_dbus_method_invocation_return_value(call, g_variant_new("(u)", self->next_id++));
  }
};

// The null destination makes this a broadcast, and the bus stamps it with the sending connection's
// unique name. The same id and action can thus come from the real service or from someone else,
// depending on the connection passed in.
void emit_action(GDBusConnection* bus, guint32 id, const char* action) {
  g_dbus_connection_emit_signal(bus, nullptr, "/org/freedesktop/Notifications", notifications_name,
                                "ActionInvoked", g_variant_new("(us)", id, action), nullptr);
  // A round trip through the bus: what this connection sent is delivered before what follows.
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId",
      nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  if (reply) g_variant_unref(reply);
}

class NotifyBus : public ::testing::Test {
 protected:
  void SetUp() override {
    ZELTO_REQUIRE(std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr,
                  "a session bus (its test runs under dbus-run-session)");
  }
};

TEST_F(NotifyBus, sends_the_exact_notify_arguments_escaping_only_for_a_markup_service) {
  // The cases differ in body-markup. Without it the body travels as written; with it, <b> becomes
  // &lt;b&gt; and the existing &amp; becomes &amp;amp;. The title keeps its tags in both.
  const struct {
    std::vector<std::string> capabilities;
    bool sound;
    bool arabic;
    std::string expected;
  } cases[] = {
      {{"actions", "body"},
       true,
       false,
       R"(('Zelto', 0, '', 'Sara <i>in</i> Ops', 'a <b>&amp; c', ['default', 'Zelto'], )"
       R"({'desktop-entry': <'duv.ed.oridera'>, 'sound-name': <'message-new-instant'>}, -1))"},
      {{"actions", "body", "body-markup"},
       false,
       true,
       R"(('زيلتو', 0, '', 'Sara <i>in</i> Ops', 'a &lt;b&gt;&amp;amp; c', )"
       R"(['default', 'زيلتو'], {'desktop-entry': <'duv.ed.oridera'>, 'suppress-sound': <true>}, -1))"},
  };
  for (const auto& c : cases) {
    // A new Listener for each case starts with an empty record.
    Listener listener(c.capabilities);
    GDBusConnection* program_bus = connect_bus();
    {
      DbusNotifications notifications(program_bus, nullptr);
      Notification shown{chat_id,        std::nullopt, "Sara <i>in</i> Ops",
                         "a <b>&amp; c", c.sound,      false};
      notifications.show(1, shown, c.arabic);
      run_until([&] { return !listener.notified.empty(); });
    }
    ASSERT_EQ(listener.notified.size(), 1u);
    EXPECT_EQ(listener.notified[0], c.expected);
    g_object_unref(program_bus);
  }
}

TEST_F(NotifyBus, the_default_action_from_the_owner_opens_the_chat_and_from_anyone_else_nothing) {
  Listener listener({"actions", "body"});
  GDBusConnection* program_bus = connect_bus();
  GDBusConnection* stranger = connect_bus();

  auto state = std::make_shared<NotifyState>("unused.json", NotifyPrefs{});
  std::vector<std::string> events;
  int shown_main = 0;
  auto sink = std::make_shared<NotifySink>(NotifySinkParts{.state = state});
  const EventEmit emit = [&](std::string name, RawJson payload) {
    events.push_back(name + " " + payload.text());
  };
  {
    DbusNotifications notifications(program_bus, [&](std::uint32_t id) {
      notify_open_chat(
          *sink, id, [&] { ++shown_main; }, emit);
    });
    // This id links both directions: the notification is shown under it, the service answers with
    // its own 700, and the callback must turn 700 back into this id for the chat to be found.
    const auto id = sink->notify_queue_push(std::nullopt, chat_id);
    notifications.show(id, Notification{chat_id, std::nullopt, "Zelto", "New message", true, false},
                       false);
    run_until([&] { return !listener.notified.empty(); });
    const guint32 daemon_id = 700;

    // Each of the next three signals is wrong in one respect, the sender, the id or the action,
    // and right in the other two, so each tests a single check.
    emit_action(stranger, daemon_id, "default");    // not the service
    emit_action(listener.bus, 701, "default");      // an id it never gave us
    emit_action(listener.bus, daemon_id, "other");  // another action
    emit_action(listener.bus, daemon_id, "default");
    run_until([&] { return !events.empty(); });
    // Anything the three before had done would have arrived first.
    EXPECT_EQ(shown_main, 1);
    ASSERT_EQ(events.size(), 1u);
    // Compared as exact text, so the key order and the explicit null count too.
    EXPECT_EQ(events[0], "qz://open-chat {\"conversation_id\":\"" + chat_id.to_string() +
                             "\",\"thread_root_id\":null}");
  }
  g_object_unref(stranger);
  g_object_unref(program_bus);
}

}  // namespace
}  // namespace zelto::desktop
