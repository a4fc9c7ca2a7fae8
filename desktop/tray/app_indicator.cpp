/*
 * Loads the indicator library at run time and drives one indicator through the function pointers
 * found in it. The first create() opens the library and fills the table of entry points, which
 * later indicators share. A failure there reaches the caller as an error text, so the program can
 * run on without an icon.
 */
#include "desktop/tray/app_indicator.hpp"

#include <dlfcn.h>

#include <glib-object.h>

namespace zelto::desktop {
namespace {

constexpr const char* library_name = "libayatana-appindicator3.so.1";

// The library's enumerations, as its interface defines them.
constexpr int category_communications = 1;
constexpr int status_passive = 0;
constexpr int status_active = 1;

}  // namespace

// The few entry points used here, declared on our side; the object is a GObject.
struct AppIndicator::Api {
  using New = void* (*)(const char* id, const char* icon_name, int category);
  using SetStatus = void (*)(void* self, int status);
  using SetMenu = void (*)(void* self, GtkMenu* menu);
  using SetIconFull = void (*)(void* self, const char* icon_name, const char* icon_desc);
  using GetIcon = const char* (*)(void* self);
  using SetTitle = void (*)(void* self, const char* title);
  using SetSecondaryTarget = void (*)(void* self, GtkWidget* item);

  // The pointers are null only until open_library has bound them; a table with a gap is not handed
  // out, so callers use them without a test.
  New make = nullptr;
  SetStatus set_status = nullptr;
  SetMenu set_menu = nullptr;
  SetIconFull set_icon_full = nullptr;
  GetIcon get_icon = nullptr;
  SetTitle set_title = nullptr;
  SetSecondaryTarget set_secondary_activate_target = nullptr;
};

namespace {

// Looks the entry points up, remembering the first that is missing.
struct Binder {
  void* library;
  std::string missing;

  template <class F>
  void operator()(const char* name, F& out) {
    // The cast gives the untyped address the signature of the field passed in, so each name must
    // be paired with its own field.
    out = reinterpret_cast<F>(dlsym(library, name));
    if (out == nullptr && missing.empty()) missing = name;
  }
};

core::Result<AppIndicator::Api, std::string> open_library() {
  // Never closed: the library registers GObject types, which cannot be unloaded.
  void* library = dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    // The reason is copied into a string at once, since a later dl call may overwrite dlerror's
    // buffer.
    const char* reason = dlerror();
    return core::fail(std::string(reason != nullptr ? reason : library_name));
  }
  AppIndicator::Api api;
  Binder bind{library, {}};
  bind("app_indicator_new", api.make);
  bind("app_indicator_set_status", api.set_status);
  bind("app_indicator_set_menu", api.set_menu);
  bind("app_indicator_set_icon_full", api.set_icon_full);
  bind("app_indicator_get_icon", api.get_icon);
  bind("app_indicator_set_title", api.set_title);
  bind("app_indicator_set_secondary_activate_target", api.set_secondary_activate_target);
  if (!bind.missing.empty())
    return core::fail(std::string(library_name) + " has no " + bind.missing);
  return api;
}

// Opened once per process; a failure is kept and answered again.
const core::Result<AppIndicator::Api, std::string>& library_api() {
  // The static gives thread-safe, one-time opening and a fixed address, which every AppIndicator
  // relies on because it keeps a reference to the table.
  static const auto api = open_library();
  return api;
}

}  // namespace

core::Result<std::unique_ptr<AppIndicator>, std::string> AppIndicator::create(
    const std::string& id, const std::string& icon_file, const std::string& title, GtkMenu* menu) {
  const auto& api = library_api();
  if (!api) return core::fail(api.error());
  void* indicator = api->make(id.c_str(), icon_file.c_str(), category_communications);
  if (indicator == nullptr) return core::fail(std::string("the indicator could not be made"));
  api->set_icon_full(indicator, icon_file.c_str(), title.c_str());
  api->set_title(indicator, title.c_str());
  api->set_menu(indicator, menu);
  // Activated last, so the icon, title and menu are in place when the indicator first shows.
  api->set_status(indicator, status_active);
  return std::make_unique<AppIndicator>(Key{}, *api, indicator);
}

// The body runs before indicator_ is destroyed, so the object still exists when it is hidden.
AppIndicator::~AppIndicator() { api_.set_status(indicator_.get(), status_passive); }

void AppIndicator::set_icon(const std::string& icon_file, const std::string& description) {
  api_.set_icon_full(indicator_.get(), icon_file.c_str(), description.c_str());
}

std::string AppIndicator::icon() const {
  const char* icon = api_.get_icon(indicator_.get());
  // A null name becomes an empty text, since building a string from null is undefined.
  return icon != nullptr ? icon : "";
}

void AppIndicator::set_secondary_target(GtkWidget* item) {
  api_.set_secondary_activate_target(indicator_.get(), item);
}

}  // namespace zelto::desktop
