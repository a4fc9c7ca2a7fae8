// Looks for secret markers in files, as the end-to-end tests of encrypted chats need for the
// homes and logs of the real program:
//   zelto_marker_files MARKER,MARKER,... PATH...
// Each PATH is a file or a folder read whole, every regular file under it; files inside a folder
// named "e2e-files" (where a received file's decrypted copy is kept) are passed over. Prints one
// line per finding and ends with 1 when there is any, 2 on wrong use, else 0.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/marker_scan.hpp"

namespace {

bool in_decrypted_copies(const std::filesystem::path& path) {
  for (const auto& part : path) {
    if (part == "e2e-files") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s MARKER,MARKER,... PATH...\n", argv[0]);
    return 2;
  }
  std::vector<std::string> markers;
  const std::string list = argv[1];
  for (std::size_t at = 0; at <= list.size();) {
    const std::size_t comma = std::min(list.find(',', at), list.size());
    if (comma > at) markers.push_back(list.substr(at, comma - at));
    at = comma + 1;
  }
  if (markers.empty()) {
    std::fprintf(stderr, "no markers given\n");
    return 2;
  }
  zelto::testing_support::MarkerScan scan(markers);
  for (int i = 2; i < argc; ++i) {
    const std::filesystem::path path = argv[i];
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
      scan.folder(path, in_decrypted_copies);
    } else if (std::filesystem::is_regular_file(path, error)) {
      std::ifstream in(path, std::ios::binary);
      scan.text(path.string(), std::string(std::istreambuf_iterator<char>(in), {}));
    } else {
      std::fprintf(stderr, "no file or folder %s\n", path.c_str());
      return 2;
    }
  }
  std::fputs(scan.report().c_str(), stdout);
  return scan.clean() ? 0 : 1;
}
