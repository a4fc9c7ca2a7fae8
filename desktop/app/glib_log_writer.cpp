#include "desktop/app/glib_log_writer.hpp"

#include <cstring>
#include <string_view>

#include "core/base/log.hpp"

namespace zelto::desktop {
namespace {

// A field's text: GLib gives a length of -1 for a NUL-terminated value.
std::string_view field_text(const GLogField& field) {
  const auto* text = static_cast<const char*>(field.value);
  if (text == nullptr) return {};
  return field.length < 0 ? std::string_view(text)
                          : std::string_view(text, static_cast<std::size_t>(field.length));
}

}  // namespace

core::LogLevel glib_log_level(GLogLevelFlags flags) {
  if ((flags & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL)) != 0) return core::LogLevel::error;
  if ((flags & G_LOG_LEVEL_WARNING) != 0) return core::LogLevel::warn;
  if ((flags & (G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO)) != 0) return core::LogLevel::info;
  return core::LogLevel::debug;
}

GLogWriterOutput glib_log_writer(GLogLevelFlags flags, const GLogField* fields, gsize count,
                                 gpointer) {
  std::string_view target = glib_default_target;
  std::string_view message;
  for (gsize i = 0; i < count; ++i) {
    if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0) {
      const std::string_view domain = field_text(fields[i]);
      if (!domain.empty()) target = domain;
    } else if (std::strcmp(fields[i].key, "MESSAGE") == 0) {
      message = field_text(fields[i]);
    }
  }
  // The filter decides, as for the program's own records; a record it holds back is handled.
  core::log::write(glib_log_level(flags), target, message);
  return G_LOG_WRITER_HANDLED;
}

void install_glib_log_writer() { g_log_set_writer_func(glib_log_writer, nullptr, nullptr); }

}  // namespace zelto::desktop
