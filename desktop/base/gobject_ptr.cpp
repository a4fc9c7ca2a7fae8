/*
 * Defines the out-of-line deleters and reference helpers, each a single GLib call. None checks for
 * null: unique_ptr never calls its deleter on a null pointer.
 */
#include "desktop/base/gobject_ptr.hpp"

#include <glib-object.h>

namespace zelto::desktop {

void GObjectUnref::operator()(void* object) const { g_object_unref(object); }

void gobject_unref_notify(void* object) { g_object_unref(object); }

namespace detail {
void* gobject_ref(void* object) { return g_object_ref(object); }
// A floating reference is taken over without raising the count; an object that is not floating
// gains a reference.
void* gobject_ref_sink(void* object) { return g_object_ref_sink(object); }
}  // namespace detail

void GFree::operator()(void* memory) const { g_free(memory); }

void GStrfreev::operator()(char** strings) const { g_strfreev(strings); }

void GErrorFree::operator()(GError* error) const { g_error_free(error); }

void GBytesUnref::operator()(GBytes* bytes) const { g_bytes_unref(bytes); }

void GVariantUnref::operator()(GVariant* variant) const { g_variant_unref(variant); }

void GDateTimeUnref::operator()(GDateTime* time) const { g_date_time_unref(time); }

void GObjectSlistFree::operator()(GSList* list) const { g_slist_free_full(list, g_object_unref); }

void GTypeClassUnref::operator()(void* type_class) const { g_type_class_unref(type_class); }

}  // namespace zelto::desktop
