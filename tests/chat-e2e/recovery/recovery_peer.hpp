/*
 * Hands the request over in a temporary file named on the command line and reads the answer from
 * node's standard output. Failure to start, output that is not JSON and an answer with an "error"
 * member all throw.
 */
#pragma once
// Runs the recovery tests' peer under node (peer/peer.mjs): one JSON request, one JSON answer.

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

inline nlohmann::json run_recovery_peer(const nlohmann::json& request) {
  char path[] = "/tmp/zelto-recovery-peer-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) throw std::runtime_error("cannot make the peer's request file");
  close(fd);
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before node reads it.
  std::ofstream(path) << request.dump();
  const std::string command =
      std::string("'") + ZELTO_NODE + "' '" + ZELTO_RECOVERY_PEER_DIR + "/peer.mjs' '" + path + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) throw std::runtime_error("cannot start node");
  std::string output;
  char buffer[4096];
  while (std::size_t read = std::fread(buffer, 1, sizeof(buffer), pipe.get())) {
    output.append(buffer, read);
  }
  // pclose waits for node to exit, so the file is removed only after that.
  pipe.reset();
  std::remove(path);
  auto answer = nlohmann::json::parse(output);
  if (answer.contains("error")) throw std::runtime_error(answer.dump());
  return answer;
}

}  // namespace zelto::chat_e2e::test
