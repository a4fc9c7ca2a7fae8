// Prints the Content-Security-Policy header the program sends with its entry page, so the
// page's browser tests run under exactly that policy rather than a copy of it.

#include <iostream>

#include "desktop/bundle/asset_server.hpp"

int main() {
  auto server = zelto::desktop::make_asset_server();
  const auto response = server.serve("/index.html");
  for (const auto& [name, value] : response.headers) {
    if (name == "Content-Security-Policy") {
      std::cout << value << '\n';
      return 0;
    }
  }
  std::cerr << "the entry page is served without a security policy\n";
  return 1;
}
