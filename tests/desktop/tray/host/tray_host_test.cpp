// The tray on a real display and session bus (run by under_display.sh).
#include "desktop/tray/tray.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "core/runtime/clock.hpp"
#include "desktop/settings/notify_state.hpp"
#include "desktop/settings/shell_state.hpp"
#include "desktop/tray/tray_images.hpp"

namespace zelto::desktop {
namespace {

namespace fs = std::filesystem;

// Seconds since the epoch at which the fixture's manual clock starts. Pause ends are written
// relative to it, so start_secs + 60 means a pause with one minute left.
constexpr std::uint64_t start_secs = 1'800'000'000;

// Changes nothing on the machine: both requests return a default result and the state reads as
// off, so building a Shell here cannot alter what starts at login.
class NoLoginItem final : public LoginItem {
 public:
  LoginResult enable() override { return {}; }
  LoginResult disable() override { return {}; }
  core::Result<bool, std::string> is_enabled() const override { return false; }
};

// Drops one GObject reference. unique_ptr skips its deleter for a null pointer, so a failed load
// needs no check of its own.
struct Unref {
  void operator()(void* object) const { g_object_unref(object); }
};
using PixbufPtr = std::unique_ptr<GdkPixbuf, Unref>;

// RGBA rows without padding, to compare images whatever their row stride.
std::vector<std::uint8_t> rgba_of(GdkPixbuf* pixbuf) {
  std::vector<std::uint8_t> out;
  // A picture that failed to load becomes an empty vector, which then compares unequal to real
  // pixels instead of crashing the test.
  if (pixbuf == nullptr) return out;
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  for (int y = 0; y < height; ++y) {
    // The stride can be larger than the pixels of a row, so each row is cut to width * channels. A
    // 32 pixel row with 4 channels gives 128 bytes, and any padding after it is skipped.
    out.insert(out.end(), pixels + y * stride, pixels + y * stride + width * channels);
  }
  return out;
}

// Decodes from memory. The loader has to be closed before the picture is complete, and it owns the
// pixbuf, so the pixels are copied out before the loader is released.
std::vector<std::uint8_t> rgba_of_png(std::span<const std::uint8_t> png) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr);
  gdk_pixbuf_loader_close(loader, nullptr);
  auto out = rgba_of(gdk_pixbuf_loader_get_pixbuf(loader));
  g_object_unref(loader);
  return out;
}

std::vector<std::uint8_t> rgba_of_file(const std::string& file) {
  // The call returns a new reference that the caller must drop, unlike the loader's borrowed
  // pixbuf above.
  PixbufPtr pixbuf(gdk_pixbuf_new_from_file(file.c_str(), nullptr));
  return rgba_of(pixbuf.get());
}

// Reads the label while holding the slot's mutex and returns a copy, because the text belongs to
// the widget. "<empty>" marks a slot without an item, which a blank label could not be told from.
std::string label_of(TrayItemSlot& slot) {
  std::lock_guard lock(slot.mutex);
  if (slot.item == nullptr) return "<empty>";
  return gtk_menu_item_get_label(GTK_MENU_ITEM(slot.item.get()));
}

std::vector<std::string> labels_of(TrayHost& host) {
  TrayMenuSlots& slots = host.menu_slots();
  return {label_of(slots.open), label_of(slots.pause), label_of(slots.quit)};
}

// Hands out a borrowed pointer that the lock no longer covers. It stays valid while something
// holds the item, so a test that needs it after remove() must take its own reference first.
GtkWidget* item_of(TrayItemSlot& slot) {
  std::lock_guard lock(slot.mutex);
  return slot.item.get();
}

// Expected labels are listed as open, pause, quit, the order in which labels_of collects them.
const std::vector<std::string> arabic_running{"فتح زيلتو", "إيقاف الإشعارات لمدة ساعة",
                                              "إنهاء زيلتو"};
const std::vector<std::string> english_running{"Open Zelto", "Pause notifications for 1 hour",
                                               "Quit Zelto"};
const std::vector<std::string> english_paused{"Open Zelto", "Resume notifications", "Quit Zelto"};

// Gives each test an unbuilt host whose two callbacks record into shown_ and chosen_. Tests call
// build() themselves, so the state before it can be checked too.
class TrayHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // gtk_init_check reports a missing display by returning false, where gtk_init would end the
    // process, so the suite fails with a readable message.
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs an X display (under_display.sh)";
  }

  TrayHostTest()
      : clock_(core::Clock::system_time{} + std::chrono::seconds(start_secs)),
        folder_(fs::temp_directory_path() / "zelto-tray-host"),
        shell_(std::make_shared<Shell>(folder_ / "general.json", StoredGeneral{},
                                       std::make_shared<NoLoginItem>(), false)),
        notify_(std::make_shared<NotifyState>(folder_ / "notifications.json", NotifyPrefs{})) {
    TrayActions actions;
    actions.show_main = [this] { ++shown_; };
    // The id arrives as a view that does not own its text, so it is stored as a string.
    actions.chosen = [this](std::string_view id) { chosen_.emplace_back(id); };
    // The host follows later advance() calls on clock_, so the clock is declared before host_ and
    // destroyed after it.
    host_ = std::make_shared<TrayHost>(std::move(actions), clock_);
  }

  static void run_main_loop_pending() {
    // FALSE means do not wait for events. The loop ends at the first pass that dispatches nothing,
    // so work already queued has run and an idle loop returns at once.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }

  core::ManualClock clock_;
  fs::path folder_;
  std::shared_ptr<Shell> shell_;
  std::shared_ptr<NotifyState> notify_;
  std::shared_ptr<TrayHost> host_;
  int shown_ = 0;
  std::vector<std::string> chosen_;
};

TEST_F(TrayHostTest, never_built_leaves_slots_empty_and_relabel_and_image_do_nothing) {
  // Both calls come before any build(), so they have no items or image to work on and must leave
  // it that way.
  host_->set_labels(notify_.get());
  host_->set_unread_image(true);
  EXPECT_FALSE(host_->present());
  EXPECT_EQ(host_->icon_file(), "");
  EXPECT_EQ(labels_of(*host_), (std::vector<std::string>(3, "<empty>")));
}

TEST_F(TrayHostTest, builds_menu_in_order_labelled_in_the_current_language) {
  host_->build(*shell_, notify_.get());
  ASSERT_TRUE(host_->present());
  // Arabic until a signed-in person's record says otherwise.
  EXPECT_EQ(labels_of(*host_), arabic_running);

  // The menu is reached through the parent of one of its items, and its children are then read in
  // display order.
  GtkWidget* menu = gtk_widget_get_parent(item_of(host_->menu_slots().open));
  ASSERT_TRUE(GTK_IS_MENU(menu));
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  std::vector<GtkWidget*> order;
  for (GList* l = children; l != nullptr; l = l->next) order.push_back(GTK_WIDGET(l->data));
  // The list belongs to the caller but the widgets in it belong to the menu, so just the list is
  // freed.
  g_list_free(children);
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], item_of(host_->menu_slots().open));
  EXPECT_EQ(order[1], item_of(host_->menu_slots().pause));
  EXPECT_TRUE(GTK_IS_SEPARATOR_MENU_ITEM(order[2]));
  EXPECT_EQ(order[3], item_of(host_->menu_slots().quit));
  for (GtkWidget* item : order) EXPECT_TRUE(gtk_widget_get_sensitive(item));

  // Each item reports its own id.
  for (auto* slot :
       {&host_->menu_slots().open, &host_->menu_slots().pause, &host_->menu_slots().quit}) {
    // Activating emits the same signal as a click, which runs the host's handler without a
    // pointer.
    gtk_menu_item_activate(GTK_MENU_ITEM(item_of(*slot)));
  }
  EXPECT_EQ(chosen_, (std::vector<std::string>{"open", "pause", "quit"}));
  // Choosing "open" is reported through chosen like the other ids. The host does not also call
  // show_main for it, which would act twice on one click.
  EXPECT_EQ(shown_, 0);
}

TEST_F(TrayHostTest, built_while_unread_shows_the_unread_image_and_swaps_on_request) {
  // Set before build(), so the first image has to come from the shell's state and not from a later
  // request.
  shell_->unread = true;
  host_->build(*shell_, notify_.get());
  ASSERT_TRUE(host_->present());
  const auto plain = rgba_of_png(tray_plain_png());
  const auto unread = rgba_of_png(tray_unread_png());
  // 32 * 32 * 4 is 4096 bytes: this proves that the picture decoded and has an alpha channel. The
  // next check matters as well, since equal images would make the comparisons below prove nothing.
  ASSERT_EQ(plain.size(), 32u * 32u * 4u);
  ASSERT_NE(plain, unread);

  auto shown = host_->icon_file();
  ASSERT_TRUE(fs::path(shown).is_absolute()) << shown;
  EXPECT_EQ(rgba_of_file(shown), unread);

  host_->set_unread_image(false);
  // The path itself has to change with the image; new content under the old name would not pass.
  EXPECT_NE(host_->icon_file(), shown);
  EXPECT_EQ(rgba_of_file(host_->icon_file()), plain);
  host_->set_unread_image(true);
  EXPECT_EQ(rgba_of_file(host_->icon_file()), unread);

  // The files sit in a folder of the user's own, gone with the host.
  const auto folder = fs::path(host_->icon_file()).parent_path();
  EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
  // The fixture's pointer is the last owner here, so the reset destroys the host, and its folder
  // must go with it.
  host_.reset();
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(TrayHostTest, removed_and_built_again_has_new_items_that_relabel_reaches) {
  host_->build(*shell_, notify_.get());
  GtkWidget* old_pause = item_of(host_->menu_slots().pause);
  // The extra reference keeps the old widget alive after remove(). Its address then cannot be
  // reused for the new item, which would upset the pointer comparison below.
  g_object_ref(old_pause);

  host_->remove();
  EXPECT_FALSE(host_->present());
  EXPECT_EQ(host_->icon_file(), "");
  host_->build(*shell_, notify_.get());
  EXPECT_TRUE(host_->present());
  EXPECT_NE(item_of(host_->menu_slots().pause), old_pause);

  notify_->arabic = false;
  NotifyPrefs paused;
  paused.paused_until = start_secs + 60;
  notify_->set_prefs(paused);
  // Changing the language and the prefs does not touch the menu; the labels follow when set_labels
  // reads the state.
  host_->set_labels(notify_.get());
  EXPECT_EQ(labels_of(*host_), english_paused);
  EXPECT_NE(gtk_widget_get_parent(item_of(host_->menu_slots().pause)),
            gtk_widget_get_parent(old_pause));
  g_object_unref(old_pause);

  // The pause ends on the host's clock.
  clock_.advance(std::chrono::seconds(60));
  // The clock now equals paused_until, and a pause that ends this second counts as over. The label
  // goes back although the prefs were not changed.
  host_->set_labels(notify_.get());
  EXPECT_EQ(labels_of(*host_), english_running);
}

TEST_F(TrayHostTest, relabel_from_another_thread_happens_on_the_main_loop) {
  host_->build(*shell_, notify_.get());
  notify_->arabic = false;
  // The thread is joined before the check, so the request has certainly been made and what is
  // missing is a turn of the main loop.
  std::thread([&] { tray_set_labels_from_any_thread(host_, notify_); }).join();
  EXPECT_EQ(labels_of(*host_), arabic_running);  // not yet: queued for the main loop
  run_main_loop_pending();
  EXPECT_EQ(labels_of(*host_), english_running);

  // A host already gone is skipped.
  notify_->arabic = true;
  std::weak_ptr<TrayHost> gone;
  {
    auto other = std::make_shared<TrayHost>(TrayActions{});
    gone = other;
  }
  // The weak pointer has expired by now. The state says Arabic, so labels that stay English show
  // that the request did not reach the living host either.
  tray_set_labels_from_any_thread(gone, notify_);
  run_main_loop_pending();
  EXPECT_EQ(labels_of(*host_), english_running);
}

// GtkStatusIcon is deprecated in GTK 3, and the warnings stay off up to the matching end below the
// last test.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS
gboolean send_button(GtkStatusIcon* icon, GdkEventType type, guint button) {
  // The event is made by hand and emitted on the icon directly. The result is the handler's return
  // value, where TRUE stops the library's own handling.
  GdkEvent* event = gdk_event_new(type);
  event->button.button = button;
  gboolean handled = FALSE;
  const char* signal = type == GDK_BUTTON_RELEASE ? "button-release-event" : "button-press-event";
  g_signal_emit_by_name(icon, signal, event, &handled);
  gdk_event_free(event);
  return handled;
}

// The library's own status icon, used when no status-notifier host is on the bus, opens its
// menu on a left press; the host takes the left button over once the icon sits in a tray.
TEST_F(TrayHostTest, status_icon_left_release_shows_main_and_nothing_else_does) {
  host_->build(*shell_, notify_.get());
  // Created after build() and not passed to the host, which has to notice the icon by itself.
  GtkStatusIcon* icon = gtk_status_icon_new();
  EXPECT_FALSE(send_button(icon, GDK_BUTTON_RELEASE, GDK_BUTTON_PRIMARY));
  EXPECT_EQ(shown_, 0) << "an icon not yet in a tray is not ours to handle";

  gboolean ignored = FALSE;
  // This signal is what makes the host take the icon over. A second handler attached by the repeat
  // would count a single left release twice.
  g_signal_emit_by_name(icon, "size-changed", 22, &ignored);
  g_signal_emit_by_name(icon, "size-changed", 24, &ignored);  // handled once, not twice

  // The shown column is a running total, so the order of the rows matters. A left press is claimed
  // without showing the window, which keeps the library's menu shut; the release then adds one.
  // Right and middle buttons are left to the library.
  const struct {
    const char* what;
    GdkEventType type;
    guint button;
    bool handled;
    int shown;
  } cases[] = {
      {"left press", GDK_BUTTON_PRESS, GDK_BUTTON_PRIMARY, true, 0},
      {"left release", GDK_BUTTON_RELEASE, GDK_BUTTON_PRIMARY, true, 1},
      {"left double press", GDK_2BUTTON_PRESS, GDK_BUTTON_PRIMARY, true, 1},
      {"right press", GDK_BUTTON_PRESS, GDK_BUTTON_SECONDARY, false, 1},
      {"right release", GDK_BUTTON_RELEASE, GDK_BUTTON_SECONDARY, false, 1},
      {"middle release", GDK_BUTTON_RELEASE, GDK_BUTTON_MIDDLE, false, 1},
      {"left release again", GDK_BUTTON_RELEASE, GDK_BUTTON_PRIMARY, true, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(send_button(icon, c.type, c.button) != FALSE, c.handled) << c.what;
    EXPECT_EQ(shown_, c.shown) << c.what;
  }
  EXPECT_TRUE(chosen_.empty());
  g_object_unref(icon);
}
G_GNUC_END_IGNORE_DEPRECATIONS

}  // namespace
}  // namespace zelto::desktop
