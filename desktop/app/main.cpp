#include <csignal>

#include "desktop/app/app.hpp"

int main(int argc, char** argv) {
  // A closed pipe or socket must fail the write, not kill the program.
  std::signal(SIGPIPE, SIG_IGN);
  zelto::desktop::desk_run(argc, argv);
}
