// The fake server of the real-view test of the local-file scheme: alice's sign-in, her (empty)
// chats and two attachments, a video and a voice note, with the records and bytes of the files
// named on the command line. Writes the CA to trust, prints the base URL and runs
// until SIGTERM.
//   media_server CA_PEM_PATH VIDEO_FILE VOICE_FILE

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tests/desktop/file_scheme_view/view_ids.hpp"
#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/file_routes.hpp"

namespace {

using namespace zelto;
using namespace zelto::desktop::scheme_view;

std::string file_bytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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

  fake::FakeServer server;
  fake::AuthModel auth;
  fake::ChatModel chats{auth};
  fake::install_auth_model(server, auth);
  fake::install_chat_model(server, chats);
  auth.add_account({std::string(account_id), std::string(login), "alice@example.com",
                    std::string(password), std::nullopt, false});
  fake::FileRoutes files;
  fake::install_file_routes(server, files);
  files.add_file(std::string(video_id), {file_bytes(argv[2]), "video/mp4"});
  files.add_file(std::string(voice_id), {file_bytes(argv[3]), "audio/mp4"});
  server.start();
  std::ofstream(argv[1], std::ios::binary | std::ios::trunc) << server.ca_pem();
  std::cout << server.base_url() << std::endl;
  int received = 0;
  sigwait(&signals, &received);
  server.stop();
  return 0;
}
