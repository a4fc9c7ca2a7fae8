#include "desktop/tray/tray.hpp"

#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include <gtk/gtk.h>

#include "core/base/log.hpp"
#include "core/runtime/clock.hpp"
#include "desktop/base/glib_main_thread.hpp"
#include "desktop/base/gobject_ptr.hpp"
#include "desktop/settings/notify_state.hpp"
#include "desktop/settings/shell_state.hpp"
#include "desktop/tray/app_indicator.hpp"
#include "desktop/tray/tray_image.hpp"
#include "desktop/tray/tray_images.hpp"
#include "desktop/tray/tray_labels.hpp"

namespace zelto::desktop {
namespace {

constexpr std::string_view log_target = "zelto::desktop";
constexpr const char* tooltip = "Zelto";
// Marks a status icon whose pointer events this program already handles.
constexpr const char* pointer_handled_key = "zelto-tray-pointer";

const core::Clock& system_clock() {
  static const core::SystemClock clock;
  return clock;
}

// The slot keeps its own reference, so an item outlives a menu that is gone. The old item's
// reference is dropped after the lock is released.
void store_item(TrayItemSlot& slot, GtkWidget* item) {
  gobject_ptr<GtkWidget> kept = gobject_ref(item);
  {
    std::lock_guard lock(slot.mutex);
    std::swap(slot.item, kept);
  }
}

// A new reference, or null for an empty slot; the lock is not held once it returns.
gobject_ptr<GtkWidget> take_item(TrayItemSlot& slot) {
  std::lock_guard lock(slot.mutex);
  if (slot.item == nullptr) return nullptr;
  return gobject_ref(slot.item.get());
}

void set_item_label(TrayItemSlot& slot, std::string_view label) {
  gobject_ptr<GtkWidget> item = take_item(slot);
  if (item == nullptr) return;
  gtk_menu_item_set_label(GTK_MENU_ITEM(item.get()), std::string(label).c_str());
}

}  // namespace

struct TrayHost::State {
  State(TrayActions tray_actions, const core::Clock& wall_clock)
      : actions(std::move(tray_actions)), clock(wall_clock) {}
  ~State() {
    indicator.reset();
    drop_menu();
  }

  void drop_menu() {
    if (menu == nullptr) return;
    gtk_widget_destroy(menu.get());
    menu.reset();
  }

  TrayActions actions;
  const core::Clock& clock;
  TrayImageFolder images;
  // The last menu's items, for relabelling.
  TrayMenuSlots slots;
  // Our reference on the last menu built. It stays after a failed build or a removal, so the
  // items in the slots are live widgets until the next build replaces them.
  gobject_ptr<GtkWidget> menu;
  std::unique_ptr<AppIndicator> indicator;
  // The status-icon emission hook (see below).
  gtype_class_ptr status_icon_class;
  guint size_changed_signal = 0;
  gulong status_icon_hook = 0;
};

namespace {

using WeakState = std::weak_ptr<TrayHost::State>;

struct ItemData {
  WeakState state;
  std::string id;
};

void on_item_activate(GtkMenuItem*, gpointer data) {
  const auto* item = static_cast<const ItemData*>(data);
  auto state = item->state.lock();
  if (!state || !state->actions.chosen) return;
  // Copied first: the handler may rebuild the tray and free `item`.
  std::string id = item->id;
  auto chosen = state->actions.chosen;
  chosen(id);
}

GtkWidget* make_item(const std::shared_ptr<TrayHost::State>& state, std::string_view id,
                     std::string_view label) {
  GtkWidget* item = gtk_menu_item_new_with_label(std::string(label).c_str());
  auto data = std::make_unique<ItemData>(ItemData{state, std::string(id)});
  g_signal_connect_data(
      item, "activate", G_CALLBACK(on_item_activate), data.release(),
      [](gpointer owned, GClosure*) { delete static_cast<ItemData*>(owned); }, GConnectFlags{});
  return item;
}

core::Result<std::string, std::string> image_file(TrayHost::State& state, bool unread) {
  auto folder = state.images.path();
  if (!folder) return core::fail(folder.error());
  // A name per image: indicator hosts may keep an image by its file name.
  auto file = *folder / (unread ? "tray-unread.png" : "tray.png");
  auto written = write_tray_image(unread ? tray_unread_png() : tray_plain_png(), file);
  if (!written) return core::fail(written.error());
  return file.string();
}

core::Result<void, std::string> add_indicator(TrayHost::State& state, bool unread,
                                              GtkWidget* open_item) {
  auto image = image_file(state, unread);
  if (!image) return core::fail(image.error());
  auto made =
      AppIndicator::create(std::string(tray_id), *image, tooltip, GTK_MENU(state.menu.get()));
  if (!made) return core::fail(made.error());
  state.indicator = std::move(*made);
  state.indicator->set_secondary_target(open_item);
  return {};
}

// Without a status-notifier host on the session bus the library falls back to a GtkStatusIcon
// of its own, which opens the menu on a left click. Its icon is found when it is first sized
// (embedded in a tray), and from then on a left press is swallowed and a left release shows the
// main window; right and middle buttons keep the library's behaviour. With a status-notifier
// host the library offers no left-click hook: the host opens the menu, whose first item opens
// the window, and a middle click activates that item (the secondary-activate target).
G_GNUC_BEGIN_IGNORE_DEPRECATIONS
gboolean on_icon_press(GtkStatusIcon*, GdkEventButton* event, gpointer) {
  return event->button == GDK_BUTTON_PRIMARY;
}

gboolean on_icon_release(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
  if (event->button != GDK_BUTTON_PRIMARY || event->type != GDK_BUTTON_RELEASE) return FALSE;
  auto state = static_cast<const WeakState*>(data)->lock();
  if (state && state->actions.show_main) {
    auto show_main = state->actions.show_main;
    show_main();
  }
  return TRUE;
}

void delete_weak_state(gpointer data, GClosure*) { delete static_cast<WeakState*>(data); }

gboolean on_status_icon_sized(GSignalInvocationHint*, guint count, const GValue* values,
                              gpointer data) {
  if (count == 0) return TRUE;
  auto* icon = G_OBJECT(g_value_get_object(&values[0]));
  if (icon == nullptr || g_object_get_data(icon, pointer_handled_key) != nullptr) return TRUE;
  g_object_set_data(icon, pointer_handled_key, GINT_TO_POINTER(1));
  const auto& state = *static_cast<const WeakState*>(data);
  g_signal_connect(icon, "button-press-event", G_CALLBACK(on_icon_press), nullptr);
  g_signal_connect_data(icon, "button-release-event", G_CALLBACK(on_icon_release),
                        std::make_unique<WeakState>(state).release(), delete_weak_state,
                        GConnectFlags{});
  return TRUE;
}

// Once, at the first build: GTK is up by then (the host itself may be made before).
void watch_status_icons(const std::shared_ptr<TrayHost::State>& state) {
  if (state->status_icon_class != nullptr) return;
  state->status_icon_class.reset(g_type_class_ref(GTK_TYPE_STATUS_ICON));
  state->size_changed_signal = g_signal_lookup("size-changed", GTK_TYPE_STATUS_ICON);
  if (state->size_changed_signal == 0) return;
  state->status_icon_hook =
      g_signal_add_emission_hook(state->size_changed_signal, 0, on_status_icon_sized,
                                 std::make_unique<WeakState>(state).release(),
                                 [](gpointer data) { delete static_cast<WeakState*>(data); });
}
G_GNUC_END_IGNORE_DEPRECATIONS

void unwatch_status_icons(TrayHost::State& state) {
  if (state.status_icon_hook != 0) {
    g_signal_remove_emission_hook(state.size_changed_signal, state.status_icon_hook);
  }
  // The class goes only after the hook on its signal.
  state.status_icon_class.reset();
}

}  // namespace

TrayHost::TrayHost(TrayActions actions) : TrayHost(std::move(actions), system_clock()) {}

TrayHost::TrayHost(TrayActions actions, const core::Clock& clock)
    : state_(std::make_shared<State>(std::move(actions), clock)) {}

TrayHost::~TrayHost() {
  unwatch_status_icons(*state_);
  state_.reset();
}

void TrayHost::build(const Shell& shell, const NotifyState* notify) {
  remove();
  watch_status_icons(state_);
  const auto english = tray_labels(false, std::nullopt, 0);
  GtkWidget* open = make_item(state_, "open", english.open);
  GtkWidget* pause = make_item(state_, "pause", english.pause);
  GtkWidget* quit = make_item(state_, "quit", english.quit);
  gobject_ptr<GtkWidget> menu = gobject_ref_sink(gtk_menu_new());
  for (GtkWidget* child : {open, pause, gtk_separator_menu_item_new(), quit}) {
    gtk_menu_shell_append(GTK_MENU_SHELL(menu.get()), child);
  }
  gtk_widget_show_all(menu.get());

  store_item(state_->slots.open, open);
  store_item(state_->slots.pause, pause);
  store_item(state_->slots.quit, quit);
  state_->drop_menu();
  state_->menu = std::move(menu);

  auto added = add_indicator(*state_, shell.unread.load(), open);
  if (!added)
    core::log::info(log_target, "could not add the tray icon", {{"error", added.error()}});
  set_labels(notify);
}

void TrayHost::remove() { state_->indicator.reset(); }

bool TrayHost::present() const { return state_->indicator != nullptr; }

void TrayHost::set_unread_image(bool unread) {
  if (!state_->indicator) return;
  auto image = image_file(*state_, unread);
  if (image) state_->indicator->set_icon(*image, tooltip);
}

void TrayHost::set_labels(const NotifyState* notify) {
  if (notify == nullptr) return;
  const bool arabic = notify->arabic.load();
  const auto paused_until = notify->prefs().paused_until;
  const auto labels = tray_labels(arabic, paused_until, unix_now_secs(state_->clock));
  set_item_label(state_->slots.open, labels.open);
  set_item_label(state_->slots.pause, labels.pause);
  set_item_label(state_->slots.quit, labels.quit);
}

std::string TrayHost::icon_file() const {
  return state_->indicator ? state_->indicator->icon() : std::string();
}

TrayMenuSlots& TrayHost::menu_slots() { return state_->slots; }

void tray_set_labels_from_any_thread(std::weak_ptr<TrayHost> host,
                                     std::shared_ptr<const NotifyState> notify) {
  post_to_main([host = std::move(host), notify = std::move(notify)] {
    if (auto live = host.lock()) live->set_labels(notify.get());
  });
}

}  // namespace zelto::desktop
