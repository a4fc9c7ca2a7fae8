// The fake server of the real-view test of the local-file scheme: alice's sign-in, her (empty)
// chats and the records of two attachments, a video and a voice note, whose sizes are those of
// the files named on the command line. Writes the CA to trust, prints the base URL and runs
// until SIGTERM.
//   media_server CA_PEM_PATH VIDEO_FILE VOICE_FILE

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "tests/desktop/file_scheme_view/view_ids.hpp"
#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace {

using namespace zelto;
using namespace zelto::desktop::scheme_view;

std::string record(std::string_view id, std::string_view type, std::uintmax_t size) {
  return R"({"id":")" + std::string(id) + R"(","kind":"file","filename":"clip","content_type":")" +
         std::string(type) + R"(","size_bytes":)" + std::to_string(size) +
         R"(,"status":"ready","created_at":"2025-01-01T00:00:00Z"})";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s CA_PEM_PATH VIDEO_FILE VOICE_FILE\n", argv[0]);
    return 2;
  }
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  const std::string video = record(video_id, "video/mp4", std::filesystem::file_size(argv[2]));
  const std::string voice = record(voice_id, "audio/mp4", std::filesystem::file_size(argv[3]));
  fake::FakeServer server;
  fake::AuthModel auth;
  fake::ChatModel chats{auth};
  fake::install_auth_model(server, auth);
  fake::install_chat_model(server, chats);
  auth.add_account({std::string(account_id), std::string(login), "alice@example.com",
                    std::string(password), std::nullopt, false});
  server.route_pattern("GET", "v1/attachments/*", [&](const fake::CapturedRequest& request) {
    const std::string& id = request.segments.at(0);
    if (id == video_id) return fake::FakeResponse::json(200, video);
    if (id == voice_id) return fake::FakeResponse::json(200, voice);
    return fake::FakeResponse::problem(404, "file.not_found");
  });
  server.start();
  std::ofstream(argv[1], std::ios::binary | std::ios::trunc) << server.ca_pem();
  std::cout << server.base_url() << std::endl;
  int received = 0;
  sigwait(&signals, &received);
  server.stop();
  return 0;
}
