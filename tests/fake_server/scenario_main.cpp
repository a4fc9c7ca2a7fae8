// A fake server with a small world in it, for driving the real program from a script:
//   fake-scenario CA_PEM_PATH [--chats N] [--long-chat N] [--list-delay MS]
//                 [--world alice|demo|encrypted]
//                 [--live-interval SECONDS] [--video MP4_PATH] [--calls on]
// The scenario server (scenario_server.hpp) with alice's world (alice_world.hpp: --chats N more
// groups for measuring a long list, --long-chat a group of N messages for a long timeline,
// --video the group "Clips" heading the list with that video in it), or with --world demo the
// demo's world (demo_world.hpp), whose live messages are then sent a while apart (--live-interval
// seconds, by default the demo's), or with --world encrypted alice and bob with no chat yet and
// the key service on (encrypted_world.hpp); with --calls on the company's policy allows calls.
// The live sockets are pinged while idle, as the company server does. Writes the CA to trust to
// CA_PEM_PATH, prints the base URL, then answers one line per command read on stdin:
//   publish-message CHAT_ID TEXT...   stores a message from bob (the demo's Omar) and sends it to
//                                     the chat's members as "message.created"; answers "ok SEQ"
//   count METHOD PATH                 how many requests came for that method and path
//   count-matching METHOD PATTERN     the same for a path pattern of the routes ("*" one segment)
//   last-body METHOD PATH             the body of the latest of them, on one line ("-": none)
//   newest CHAT_ID                    the id of the newest message of the chat's history
//   chat-of NAME                      the id of the chat of that title, or of the direct chat with
//                                     the person of that username
//   sockets                           how many live sockets are open
//   close-sockets                     closes every open live socket (1012, the server restarts)
//   refuse-sockets / accept-sockets   refuses every new live socket (503) until accepting again,
//                                     so the program's reconnection attempts fail
//   upload ID                         what the server holds of that upload (upload_line)
//   signup-code EMAIL                 the code the server mailed to that address last
//   totp-code                         the code an authenticator shows for two-step sign-in
//   sign-in                           "LOGIN PASSWORD TOTP_CODE MAIL_CODE" of the world's person:
//                                     how to sign in again, with two-step on, and the code every
//                                     mail of the server carries (the demo's; alice's world mails
//                                     fresh codes, "-")
//   live-left                         how many of the world's live messages are still to come
//   leaks MARKER...                   where the markers show in what the server recorded: every
//                                     request and every client frame of its live sockets, as
//                                     marker_scan.hpp reads them; "none" when nowhere, else the
//                                     findings joined by "; "
//   refusals                          every request answered with an error status so far, as
//                                     "METHOD PATH STATUS" joined by ", "; "none" when there is
//                                     none
//   quit                              stops (as does the end of stdin)
// Anything else answers "error: ..." on the same line.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "tests/fake_server/alice_world.hpp"
#include "tests/fake_server/demo_world.hpp"
#include "tests/fake_server/route_table.hpp"
#include "tests/fake_server/scenario_files.hpp"
#include "tests/fake_server/scenario_server.hpp"
#include "tests/fake_server/socket_keep_alive.hpp"
#include "tests/support/marker_scan.hpp"

namespace {

using namespace zelto::fake;

// The answer line of one command.
std::string run_command(const std::string& line, ScenarioServer& scenario,
                        const std::atomic<std::size_t>& live_left) {
  FakeServer& server = scenario.server;
  std::istringstream words(line);
  std::string command;
  words >> command;
  if (command == "publish-message") {
    std::string chat_id;
    words >> chat_id;
    std::string text;
    std::getline(words >> std::ws, text);
    if (chat_id.empty() || text.empty()) return "error: publish-message CHAT_ID TEXT";
    const auto seq = scenario.publish_message(chat_id, bob_id, text);
    if (!seq) return "error: no chat " + chat_id;
    return "ok " + std::to_string(*seq);
  }
  if (command == "count") {
    std::string method, path;
    words >> method >> path;
    if (method.empty() || path.empty()) return "error: count METHOD PATH";
    return std::to_string(server.requests_to(method, path).size());
  }
  if (command == "count-matching") {
    std::string method, pattern;
    words >> method >> pattern;
    if (method.empty() || pattern.empty()) return "error: count-matching METHOD PATTERN";
    std::size_t n = 0;
    for (const auto& request : server.requests()) {
      n += request.method == method && match_pattern(pattern, request.path).has_value();
    }
    return std::to_string(n);
  }
  if (command == "chat-of") {
    std::string name;
    std::getline(words >> std::ws, name);
    std::string id;
    scenario.chats.read([&](const std::vector<ChatConversation>& chats,
                            const std::vector<ChatUser>& users) {
      std::string user_id;
      for (const auto& user : users) {
        if (user.username == name) user_id = user.id;
      }
      for (const auto& chat : chats) {
        const bool with = !user_id.empty() && chat.kind == "dm" &&
                          std::any_of(chat.members.begin(), chat.members.end(),
                                      [&](const ChatMember& m) { return m.user_id == user_id; });
        if (chat.title == name || with) id = chat.id;
      }
    });
    return id.empty() ? "error: no chat " + name : id;
  }
  if (command == "newest") {
    std::string chat_id;
    words >> chat_id;
    std::string id;
    scenario.chats.read([&](const std::vector<ChatConversation>& chats, const auto&) {
      for (const auto& chat : chats) {
        if (chat.id != chat_id) continue;
        if (const ChatMessage* last = chat.last_in_history()) id = last->id;
      }
    });
    return id.empty() ? "error: no message in " + chat_id : id;
  }
  if (command == "last-body") {
    std::string method, path;
    words >> method >> path;
    if (method.empty() || path.empty()) return "error: last-body METHOD PATH";
    const auto requests = server.requests_to(method, path);
    if (requests.empty()) return "-";
    std::string body = requests.back().body;
    std::replace(body.begin(), body.end(), '\n', ' ');
    return body.empty() ? "-" : body;
  }
  if (command == "upload") {
    std::string id;
    words >> id;
    if (id.empty()) return "error: upload ID";
    return upload_line(scenario.uploads, id);
  }
  if (command == "sockets") {
    int open = 0;
    for (const auto& socket : server.websockets()) open += socket->is_open() ? 1 : 0;
    return std::to_string(open);
  }
  if (command == "close-sockets") {
    for (const auto& socket : server.websockets()) {
      if (socket->is_open()) socket->send_close(1012, "service restart");
    }
    return "ok";
  }
  if (command == "refuse-sockets") {
    scenario.live.set_upgrade_gate([](const CapturedRequest&) -> std::optional<FakeResponse> {
      return FakeResponse::problem(503, "server.unavailable");
    });
    return "ok";
  }
  if (command == "accept-sockets") {
    scenario.live.set_upgrade_gate({});
    return "ok";
  }
  if (command == "signup-code") {
    std::string email;
    words >> email;
    if (email.empty()) return "error: signup-code EMAIL";
    const std::string code = scenario.accounts.mailed_code(email);
    return code.empty() ? "error: no code mailed to " + email : code;
  }
  if (command == "totp-code") return scenario_totp_code;
  if (command == "sign-in") {
    if (scenario.world() == ScenarioWorld::demo) {
      return std::string(demo_login) + " " + demo_password + " " + scenario_totp_code + " " +
             demo_mail_code;
    }
    return "alice alice-password " + std::string(scenario_totp_code) + " -";
  }
  if (command == "live-left") return std::to_string(live_left.load());
  if (command == "leaks") {
    std::vector<std::string> markers;
    for (std::string marker; words >> marker;) markers.push_back(marker);
    if (markers.empty()) return "error: leaks MARKER...";
    zelto::testing_support::MarkerScan scan(markers);
    scan.requests(server.requests());
    for (const auto& socket : server.websockets()) scan.frames(socket->received());
    if (scan.clean()) return "none";
    std::string found = scan.report();
    while (!found.empty() && found.back() == '\n') found.pop_back();
    for (std::size_t at = 0; (at = found.find('\n', at)) != std::string::npos;) {
      found.replace(at, 1, "; ");
    }
    return found;
  }
  if (command == "refusals") {
    std::string list;
    for (const auto& request : server.requests()) {
      if (request.answered < 400) continue;
      if (!list.empty()) list += ", ";
      list += request.method + " " + request.path + " " + std::to_string(request.answered);
    }
    return list.empty() ? "none" : list;
  }
  return "error: unknown command " + command;
}

}  // namespace

int main(int argc, char** argv) {
  ScenarioOptions options;
  std::string world = "alice";
  std::chrono::seconds live_interval = demo_live_interval;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::string_view(argv[i]) == "--chats") options.projects = std::atoi(argv[i + 1]);
    if (std::string_view(argv[i]) == "--list-delay") {
      options.list_delay = std::chrono::milliseconds(std::atoi(argv[i + 1]));
    }
    if (std::string_view(argv[i]) == "--long-chat") options.long_chat = std::atoi(argv[i + 1]);
    if (std::string_view(argv[i]) == "--world") world = argv[i + 1];
    if (std::string_view(argv[i]) == "--video") options.video = argv[i + 1];
    if (std::string_view(argv[i]) == "--calls")
      options.calls = std::string_view(argv[i + 1]) == "on";
    if (std::string_view(argv[i]) == "--live-interval") {
      live_interval = std::chrono::seconds(std::atoi(argv[i + 1]));
    }
  }
  if (argc < 2 || argc % 2 != 0 || options.long_chat > 30 * 1440 ||
      (world != "alice" && world != "demo" && world != "encrypted") ||
      (options.video && world != "alice")) {
    std::fprintf(stderr,
                 "usage: %s CA_PEM_PATH [--chats N] [--long-chat N<=43200] [--list-delay MS] "
                 "[--world alice|demo|encrypted] [--live-interval SECONDS] [--video MP4_PATH "
                 "(alice's world)] [--calls on]\n",
                 argv[0]);
    return 2;
  }
  options.world = world == "demo"        ? ScenarioWorld::demo
                  : world == "encrypted" ? ScenarioWorld::encrypted
                                         : ScenarioWorld::alice;
  const std::string ca_path = argv[1];
  try {
    ScenarioServer scenario(options);
    scenario.start();
    {
      std::ofstream out(ca_path, std::ios::binary | std::ios::trunc);
      out << scenario.server.ca_pem();
      if (!out) {
        std::fprintf(stderr, "could not write %s\n", ca_path.c_str());
        return 1;
      }
    }
    std::cout << scenario.server.base_url() << std::endl;
    // Well inside the client's 60 seconds without a frame.
    const SocketKeepAlive keep_alive(scenario.server, std::chrono::seconds(25));

    std::mutex turn;  // the live messages and the commands on stdin take turns
    std::atomic<std::size_t> live_left = scenario.live_messages().size();
    std::jthread trickle([&](std::stop_token stop) {
      std::mutex waiting;
      std::condition_variable_any wake;
      for (const auto& message : scenario.live_messages()) {
        std::unique_lock lock(waiting);
        wake.wait_for(lock, stop, live_interval, [] { return false; });
        if (stop.stop_requested()) return;
        std::lock_guard mine(turn);
        scenario.publish_message(message.chat_id, demo_sender_id, message.text);
        --live_left;
      }
    });
    std::string line;
    while (std::getline(std::cin, line)) {
      if (line.empty()) continue;
      if (line == "quit") break;
      std::lock_guard mine(turn);
      std::cout << run_command(line, scenario, live_left) << std::endl;
    }
    trickle.request_stop();
    trickle.join();
    scenario.stop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fake scenario: %s\n", e.what());
    return 1;
  }
  return 0;
}
