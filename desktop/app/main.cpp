#include <malloc.h>

#include <csignal>
#include <cstdlib>

#include "core/base/heap_trim.hpp"
#include "desktop/app/app.hpp"
#include "desktop/bundle/engine_settings.hpp"

int main(int argc, char** argv) {
  // glibc gives each thread that allocates an arena of its own and keeps what was freed in it:
  // once the chat list had passed through the core's threads as JSON, those arenas held some
  // 30 MiB that nothing used. Two are plenty for threads that mostly wait. Set before any thread
  // starts; an arena count given in the environment stays.
  if (std::getenv("MALLOC_ARENA_MAX") == nullptr) mallopt(M_ARENA_MAX, 2);
  zelto::core::keep_large_blocks_apart();
  zelto::desktop::choose_paint_mode_at_start(zelto::desktop::has_render_node());
  // A closed pipe or socket must fail the write, not kill the program.
  std::signal(SIGPIPE, SIG_IGN);
  zelto::desktop::desk_run(argc, argv);
}
