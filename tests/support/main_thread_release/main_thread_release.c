// Loaded into the program under test (LD_PRELOAD): tells on its standard error when the last
// reference of a WebKit or JavaScriptCore object is dropped off the main thread. WebKit then frees
// strings that the main thread's tables still point at, and the crash comes much later somewhere
// else; this line names the object when it happens.
//
// A worker's post to the main loop returns only once the main thread has run the posted work and
// freed it: a worker that keeps a reference of its own past the post is then always its last
// holder, not only on a loaded machine. The wait is bounded, for a main thread that itself waits
// for that worker.

#define _GNU_SOURCE
#include <dlfcn.h>
#include <glib-object.h>
#include <stdio.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

static gboolean off_main_thread(void) { return syscall(SYS_gettid) != getpid(); }

void g_object_unref(gpointer object) {
  static void (*real)(gpointer);
  // POSIX's way to take a function from dlsym without an object-to-function pointer cast.
  if (!real) *(void**)&real = dlsym(RTLD_NEXT, "g_object_unref");
  if (object && off_main_thread() && g_atomic_int_get(&((GObject*)object)->ref_count) == 1) {
    const char* name = G_OBJECT_TYPE_NAME(object);
    if (name && (strncmp(name, "WebKit", 6) == 0 || strncmp(name, "JSC", 3) == 0))
      fprintf(stderr, "main-thread-release: a %s released off the main thread\n", name);
  }
  real(object);
}

typedef struct {
  GSourceFunc function;
  gpointer data;
  GDestroyNotify notify;
  GMutex lock;
  GCond freed_cond;
  gboolean freed;
  gint holders;
} Posted;

static void posted_drop(Posted* posted) {
  if (!g_atomic_int_dec_and_test(&posted->holders)) return;
  g_mutex_clear(&posted->lock);
  g_cond_clear(&posted->freed_cond);
  g_free(posted);
}

static gboolean posted_run(gpointer data) {
  Posted* posted = data;
  return posted->function(posted->data);
}

static void posted_free(gpointer data) {
  Posted* posted = data;
  if (posted->notify) posted->notify(posted->data);
  g_mutex_lock(&posted->lock);
  posted->freed = TRUE;
  g_cond_signal(&posted->freed_cond);
  g_mutex_unlock(&posted->lock);
  posted_drop(posted);
}

guint g_idle_add_full(gint priority, GSourceFunc function, gpointer data, GDestroyNotify notify) {
  Posted* posted = g_new0(Posted, 1);
  posted->function = function;
  posted->data = data;
  posted->notify = notify;
  posted->holders = 2;
  g_mutex_init(&posted->lock);
  g_cond_init(&posted->freed_cond);
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, priority);
  g_source_set_callback(source, posted_run, posted, posted_free);
  const guint id = g_source_attach(source, NULL);
  g_source_unref(source);
  if (off_main_thread()) {
    const gint64 until = g_get_monotonic_time() + 2 * G_TIME_SPAN_SECOND;
    g_mutex_lock(&posted->lock);
    while (!posted->freed && g_cond_wait_until(&posted->freed_cond, &posted->lock, until)) {
    }
    g_mutex_unlock(&posted->lock);
  }
  posted_drop(posted);
  return id;
}
