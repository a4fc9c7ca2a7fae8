/*
 * Hands the request over in a temporary file and collects the answer from the script's standard
 * output, so the JSON never needs shell quoting. A peer that exits with a failure becomes an
 * exception carrying its output.
 */
#pragma once
// Runs Debian's python3-spake2 through the link tests' peer script (peer/spake2_peer.py): one
// JSON request, one JSON answer. The system's python, where Debian's packages are.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace zelto::chat_e2e::test {

inline bool spake2_peer_installed() {
  return std::system("/usr/bin/python3 -c 'import spake2' >/dev/null 2>&1") == 0;
}

inline nlohmann::json run_spake2_peer(const nlohmann::json& request) {
  char path[] = "/tmp/zelto-spake2-peer-XXXXXX";
  // mkstemp replaces the X's in path and creates the file; the descriptor is closed because the
  // stream below reopens it by name.
  const int fd = mkstemp(path);
  if (fd < 0) throw std::runtime_error("cannot make the peer's request file");
  close(fd);
  // The temporary stream closes at the end of this statement, so the request is written out before
  // the peer starts.
  std::ofstream(path) << request.dump();
  const std::string command =
      std::string("/usr/bin/python3 '") + ZELTO_SPAKE2_PEER + "' '" + path + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) throw std::runtime_error("cannot start python3");
  std::string output;
  char buffer[4096];
  while (std::size_t read = std::fread(buffer, 1, sizeof(buffer), pipe.get())) {
    output.append(buffer, read);
  }
  // Closing by hand gives the exit status, and release() keeps the deleter from closing the pipe a
  // second time.
  const int status = pclose(pipe.release());
  std::remove(path);
  if (status != 0) throw std::runtime_error("the SPAKE2 peer failed: " + output);
  return nlohmann::json::parse(output);
}

}  // namespace zelto::chat_e2e::test
