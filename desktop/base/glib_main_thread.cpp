/*
 * Hands a job to the default main context as a one-shot source that owns a heap copy of it.
 */
#include "desktop/base/glib_main_thread.hpp"

#include <utility>

#include <glib.h>

namespace zelto::desktop {

void post_to_main(std::function<void()> job) {
  auto* boxed = new std::function<void()>(std::move(job));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        // Ends the source after one run; its destroy function then frees the job.
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace zelto::desktop
