#pragma once
// References to GLib-owned things held by RAII: a GObject through `gobject_ptr`, and the other
// GLib allocations the shell keeps a moment (strings, errors, byte buffers, string vectors,
// variants, times, lists of objects, type classes) through their own deleters. No code of the shell
// frees these by hand. The deleters are out of line so a header can hold one with only a forward
// declaration of the type.

#include <memory>

typedef struct _GError GError;
typedef struct _GBytes GBytes;
typedef struct _GVariant GVariant;
typedef struct _GDateTime GDateTime;
typedef struct _GSList GSList;

namespace zelto::desktop {

struct GObjectUnref {
  void operator()(void* object) const;
};

template <class T>
using gobject_ptr = std::unique_ptr<T, GObjectUnref>;

namespace detail {
void* gobject_ref(void* object);
void* gobject_ref_sink(void* object);
}  // namespace detail

// A reference of its own on `object`, which someone else keeps owning.
template <class T>
gobject_ptr<T> gobject_ref(T* object) {
  return gobject_ptr<T>(static_cast<T*>(detail::gobject_ref(object)));
}

// Owns a new widget (or other initially floating object): its floating reference becomes ours.
template <class T>
gobject_ptr<T> gobject_ref_sink(T* object) {
  return gobject_ptr<T>(static_cast<T*>(detail::gobject_ref_sink(object)));
}

// The GDestroyNotify that drops a GObject reference handed to GLib (g_object_set_data_full).
void gobject_unref_notify(void* object);

struct GFree {
  void operator()(void* memory) const;
};
// A string GLib allocated for us (g_free).
using glib_string = std::unique_ptr<char, GFree>;

struct GStrfreev {
  void operator()(char** strings) const;
};
// A null-terminated string vector GLib allocated for us (g_strfreev).
using glib_strv = std::unique_ptr<char*, GStrfreev>;

struct GErrorFree {
  void operator()(GError* error) const;
};
using gerror_ptr = std::unique_ptr<GError, GErrorFree>;

struct GBytesUnref {
  void operator()(GBytes* bytes) const;
};
using gbytes_ptr = std::unique_ptr<GBytes, GBytesUnref>;

struct GVariantUnref {
  void operator()(GVariant* variant) const;
};
using gvariant_ptr = std::unique_ptr<GVariant, GVariantUnref>;

struct GDateTimeUnref {
  void operator()(GDateTime* time) const;
};
using gdatetime_ptr = std::unique_ptr<GDateTime, GDateTimeUnref>;

// A list that holds a reference on each of its objects (g_slist_free_full with g_object_unref).
struct GObjectSlistFree {
  void operator()(GSList* list) const;
};
using gobject_slist = std::unique_ptr<GSList, GObjectSlistFree>;

// A reference on a type's class, which keeps the class and its signals loaded (g_type_class_ref).
struct GTypeClassUnref {
  void operator()(void* type_class) const;
};
using gtype_class_ptr = std::unique_ptr<void, GTypeClassUnref>;

}  // namespace zelto::desktop
