#include <csignal>
#include <cstdio>

#include "core/log.hpp"

int main() {
  // A closed pipe or socket must fail the write, not kill the program.
  std::signal(SIGPIPE, SIG_IGN);
  zelto::core::install_logger_or_exit();
  zelto::core::log::info("zelto", "starting", {{"version", "0.5.0"}});
  std::puts("Zelto 0.5.0: the desktop window is not built yet.");
  return 0;
}
