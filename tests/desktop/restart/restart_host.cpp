// A single-instance program that restarts itself once the way the update restart does, for
// restart_under_dbus.sh. Each start appends a line to the log named by its first argument:
// "started <pid> <arguments>", then the first start "restarting" before it restarts, and the
// start that follows "primary" when it holds the instance name itself. The first start stays
// until then, so the new one can only hold the name because the old one gave it up.

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gio/gio.h>

#include "desktop/app/program_restart.hpp"

namespace {

void append(const std::string& file, const std::string& line) {
  std::ofstream(file, std::ios::app) << line << "\n";
}

bool has_line(const std::string& file, const std::string& wanted) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line == wanted) return true;
  }
  return false;
}

int on_command_line(GApplication* application, GApplicationCommandLine* command_line, gpointer) {
  if (g_application_command_line_get_is_remote(command_line)) return 0;
  int argc = 0;
  gchar** argv = g_application_command_line_get_arguments(command_line, &argc);
  std::vector<std::string> arguments(argv, argv + argc);
  g_strfreev(argv);
  const std::string& log = arguments.at(1);
  std::ifstream in(log);
  bool first = std::string(std::istreambuf_iterator<char>(in), {}).empty();
  std::string line = "started " + std::to_string(::getpid());
  for (std::size_t i = 1; i < arguments.size(); ++i) line += " " + arguments[i];
  append(log, line);
  if (first) {
    append(log, "restarting");
    zelto::desktop::restart_program(application, arguments);
    for (int i = 0; i < 400 && !has_line(log, "primary"); ++i) g_usleep(50'000);
    return 0;
  }
  if (!g_application_get_is_remote(application)) append(log, "primary");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  GApplication* application =
      g_application_new("duv.ed.oridera.RestartTest", G_APPLICATION_HANDLES_COMMAND_LINE);
  g_signal_connect(application, "command-line", G_CALLBACK(on_command_line), nullptr);
  int status = g_application_run(application, argc, argv);
  g_object_unref(application);
  return status;
}
