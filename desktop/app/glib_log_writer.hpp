#pragma once
// GLib's log records (GLib, GTK, WebKit and the other libraries logging through g_log) go
// through the program's logger: its QZ_LOG filter, line form and standard output. The target
// of such a record is its log domain ("Gtk", "GLib-GObject"), or "glib" without one.

#include <glib.h>

#include "core/base/log_filter.hpp"

namespace zelto::desktop {

inline constexpr const char* glib_default_target = "glib";

// The logger's level of a GLib level: error and critical are errors, a message is info.
core::LogLevel glib_log_level(GLogLevelFlags flags);

// The writer function GLib hands each structured record to.
GLogWriterOutput glib_log_writer(GLogLevelFlags flags, const GLogField* fields, gsize count,
                                 gpointer user_data);

// Installs the writer; once per process, after the logger (GLib allows one writer per process).
void install_glib_log_writer();

}  // namespace zelto::desktop
