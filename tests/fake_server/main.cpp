// Runs a fake server until SIGINT or SIGTERM, for trying the client by hand:
//   fake-server CA_PEM_PATH [--port N] [--plain-http]
// Writes the CA to trust to CA_PEM_PATH and prints the base URL.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "tests/fake_server/fake_server.hpp"

int main(int argc, char** argv) {
  using zelto::fake::FakeServer;
  using zelto::fake::FakeServerOptions;

  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CA_PEM_PATH [--port N] [--plain-http]\n", argv[0]);
    return 2;
  }
  const std::string ca_path = argv[1];
  FakeServerOptions options;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--plain-http") {
      options.plain_http = true;
    } else if (arg == "--port" && i + 1 < argc) {
      options.port = static_cast<std::uint16_t>(std::strtoul(argv[++i], nullptr, 10));
    } else {
      std::fprintf(stderr, "unknown argument: %s\n", argv[i]);
      return 2;
    }
  }

  // Blocked before the server's thread starts, so only sigwait below sees them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    FakeServer server(options);
    server.start();
    {
      std::ofstream out(ca_path, std::ios::binary | std::ios::trunc);
      out << server.ca_pem();
      if (!out) {
        std::fprintf(stderr, "could not write %s\n", ca_path.c_str());
        return 1;
      }
    }
    std::cout << server.base_url() << std::endl;
    if (options.plain_http) std::cout << server.plain_base_url() << std::endl;
    int received = 0;
    sigwait(&signals, &received);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fake server: %s\n", e.what());
    return 1;
  }
  return 0;
}
