// A fake server with a small world in it, for driving the real program from a script:
//   fake-scenario CA_PEM_PATH [--chats N] [--long-chat N] [--list-delay MS] [--world demo]
//                 [--video MP4_PATH]
// Accounts alice (password "alice-password") and bob, the person dana (found by username), a
// direct chat and a group with a few messages (and N more groups of bob's with alice in them and
// one message each, older than those, for measuring a long list; with --long-chat, a group "Long
// history" of N messages, the newest chat of all, for measuring a long timeline), the live socket
// (greeting alice, and pinged while idle as the company server does), reading, sync, sending,
// membership (a sent message carrying the uploads it names), threads, scheduled messages, deleting
// and organising. With --world demo, the
// demo's world (demo_world.hpp) instead of alice's, and its live messages sent a while apart.
// With --video, the group "Clips" heads alice's list, bob's one message in it that video.
// Writes the CA to trust to CA_PEM_PATH, prints the base URL, then answers one line per command
// read on stdin:
//   publish-message CHAT_ID TEXT...   stores a message from bob and sends it on every live socket
//                                     as "message.created"; answers "ok SEQ"
//   count METHOD PATH                 how many requests came for that method and path
//   last-body METHOD PATH             the body of the latest of them, on one line ("-": none)
//   sockets                           how many live sockets are open
//   close-sockets                     closes every open live socket (1012, the server restarts)
//   refuse-sockets / accept-sockets   refuses every new live socket (503) until accepting again,
//                                     so the program's reconnection attempts fail
//   upload ID                         what the server holds of that upload (upload_line)
//   signup-code EMAIL                 the code the server mailed to that address last
//   totp-code                         the code an authenticator shows for two-step sign-in
//   quit                              stops (as does the end of stdin)
// Anything else answers "error: ..." on the same line.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/fake_server/account_frames.hpp"
#include "tests/fake_server/account_model.hpp"
#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/deletion_routes.hpp"
#include "tests/fake_server/demo_world.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/file_routes.hpp"
#include "tests/fake_server/member_routes.hpp"
#include "tests/fake_server/message_routes.hpp"
#include "tests/fake_server/organise_routes.hpp"
#include "tests/fake_server/reading_routes.hpp"
#include "tests/fake_server/realtime_model.hpp"
#include "tests/fake_server/safety_routes.hpp"
#include "tests/fake_server/scenario_files.hpp"
#include "tests/fake_server/scheduled_routes.hpp"
#include "tests/fake_server/search_routes.hpp"
#include "tests/fake_server/socket_keep_alive.hpp"
#include "tests/fake_server/space_routes.hpp"
#include "tests/fake_server/sticker_routes.hpp"
#include "tests/fake_server/sync_routes.hpp"
#include "tests/fake_server/thread_routes.hpp"
#include "tests/fake_server/upload_routes.hpp"

namespace {

using namespace zelto::fake;

const std::string alice_id = "a11ce000-0000-4000-8000-000000000001";
const std::string bob_id = "b0b00000-0000-4000-8000-000000000002";
// Known by username only: someone alice can find and add to a group.
const std::string dana_id = "da1a0000-0000-4000-8000-000000000003";
const std::string direct_chat_id = "c0000000-0000-4000-8000-00000000d001";
const std::string group_chat_id = "c0000000-0000-4000-8000-00000000e001";

ChatMessage message_of(std::string id, std::int64_t seq, const std::string& sender,
                       std::string body, std::string at) {
  ChatMessage message;
  message.id = std::move(id);
  message.seq = seq;
  message.rev = 1;
  message.sender_id = sender;
  message.body = std::move(body);
  message.created_at = std::move(at);
  return message;
}

void fill_world(AuthModel& auth, ChatModel& chats) {
  auth.add_account({alice_id, "alice", "alice@example.com", "alice-password", std::nullopt, false,
                    "Alice Example"});
  auth.add_account(
      {bob_id, "bob", "bob@example.com", "bob-password", std::nullopt, false, "Bob Example"});
  chats.add_user({alice_id, "alice", "Alice Example"});
  chats.add_user({bob_id, "bob", "Bob Example"});
  chats.add_user({dana_id, "dana", "Dana Example"});

  ChatConversation direct;
  direct.id = direct_chat_id;
  direct.kind = "dm";
  direct.created_by = alice_id;
  direct.members = {{alice_id, "member", 2}, {bob_id, "member", 2}};
  direct.messages = {
      message_of("d0000000-0000-4000-8000-000000000001", 1, bob_id, "Hi Alice, welcome aboard!",
                 "2025-01-01T09:00:00Z"),
      message_of("d0000000-0000-4000-8000-000000000002", 2, alice_id, "Thanks Bob.",
                 "2025-01-01T09:01:00Z"),
  };
  chats.add_conversation(direct);

  ChatConversation group;
  group.id = group_chat_id;
  group.kind = "group";
  group.title = "Design team";
  group.created_by = bob_id;
  group.members = {{alice_id, "member", 1}, {bob_id, "owner", 1}};
  group.messages = {
      message_of("e0000000-0000-4000-8000-000000000001", 1, bob_id, "The new icons are in.",
                 "2024-12-31T16:00:00Z"),
  };
  chats.add_conversation(group);
}

// Groups "Project 1" to "Project N", each with one message from bob, a minute apart.
void add_projects(ChatModel& chats, int count) {
  for (int i = 1; i <= count; ++i) {
    char id[40];
    std::snprintf(id, sizeof id, "c0000000-0000-4000-8000-%012d", i);
    char message_id[40];
    std::snprintf(message_id, sizeof message_id, "e1000000-0000-4000-8000-%012d", i);
    char at[32];
    std::snprintf(at, sizeof at, "2024-06-%02dT%02d:%02d:00Z", 1 + i / 1440, i / 60 % 24, i % 60);
    ChatConversation project;
    project.id = id;
    project.kind = "group";
    project.title = "Project " + std::to_string(i);
    project.created_by = bob_id;
    project.members = {{alice_id, "member", 1}, {bob_id, "owner", 1}};
    project.messages = {message_of(message_id, 1, bob_id, "Update " + std::to_string(i), at)};
    chats.add_conversation(std::move(project));
  }
}

// "Long history": `count` messages, bob and alice in turn, a minute apart, ending after every
// other chat's last message so that it heads the list.
void add_long_chat(ChatModel& chats, int count) {
  ChatConversation chat;
  chat.id = "c0000000-0000-4000-8000-00000000f001";
  chat.kind = "group";
  chat.title = "Long history";
  chat.created_by = bob_id;
  chat.members = {{alice_id, "member", 1}, {bob_id, "owner", 1}};
  chat.messages.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    char id[40];
    std::snprintf(id, sizeof id, "e2000000-0000-4000-8000-%012d", i);
    const int minutes = count - i;  // before 2025-02-01T00:00Z
    char at[32];
    std::snprintf(at, sizeof at, "2025-01-%02dT%02d:%02d:00Z", 31 - minutes / 1440,
                  23 - minutes / 60 % 24, 59 - minutes % 60);
    chat.messages.push_back(message_of(id, i, i % 2 ? bob_id : alice_id,
                                       "Line " + std::to_string(i) + " of the long history", at));
  }
  chats.add_conversation(std::move(chat));
}

// Every open live socket gets the event.
void publish(FakeServer& server, const std::string& type, const std::string& data_json) {
  const std::string frame = realtime_event_frame(type, data_json);
  for (const auto& socket : server.websockets()) {
    if (socket->is_open()) socket->send_text(frame);
  }
}

// The answer line of one command.
// What an authenticator app would show: the fake server's two-step sign-in takes one fixed code.
const std::string totp_code = "482916";

std::string run_command(const std::string& line, FakeServer& server, ChatModel& chats,
                        RealtimeModel& live, const AccountModel& accounts,
                        const UploadRoutes& uploads, int& published) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  if (command == "publish-message") {
    std::string chat_id;
    words >> chat_id;
    std::string text;
    std::getline(words >> std::ws, text);
    if (chat_id.empty() || text.empty()) return "error: publish-message CHAT_ID TEXT";
    ++published;
    char id[40];
    std::snprintf(id, sizeof id, "f0000000-0000-4000-8000-%012d", published);
    std::string data;
    std::int64_t seq = 0;
    chats.change([&](std::vector<ChatConversation>& conversations, std::vector<ChatUser>&) {
      for (auto& conversation : conversations) {
        if (conversation.id != chat_id) continue;
        seq = conversation.last_seq_floor;
        for (const auto& kept : conversation.messages) seq = std::max(seq, kept.seq);
        // A live message is new: it is dated now, so its chat heads the list.
        ChatMessage message = message_of(id, ++seq, bob_id, text, demo_minutes_ago(0));
        message.client_msg_id = std::string("f1000000-0000-4000-8000-") + (id + 24);
        data = chats.message_json(chat_id, message);
        conversation.messages.push_back(std::move(message));
        return;
      }
    });
    if (data.empty()) return "error: no chat " + chat_id;
    publish(server, "message.created", data);
    return "ok " + std::to_string(seq);
  }
  if (command == "count") {
    std::string method, path;
    words >> method >> path;
    if (method.empty() || path.empty()) return "error: count METHOD PATH";
    return std::to_string(server.requests_to(method, path).size());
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
    return upload_line(uploads, id);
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
    live.set_upgrade_gate([](const CapturedRequest&) -> std::optional<FakeResponse> {
      return FakeResponse::problem(503, "server.unavailable");
    });
    return "ok";
  }
  if (command == "accept-sockets") {
    live.set_upgrade_gate({});
    return "ok";
  }
  if (command == "signup-code") {
    std::string email;
    words >> email;
    if (email.empty()) return "error: signup-code EMAIL";
    const std::string code = accounts.mailed_code(email);
    return code.empty() ? "error: no code mailed to " + email : code;
  }
  if (command == "totp-code") return totp_code;
  return "error: unknown command " + command;
}

}  // namespace

int main(int argc, char** argv) {
  int projects = 0;
  int list_delay_ms = 0;
  int long_chat = 0;
  std::string world = "alice";
  std::string video_path;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::string_view(argv[i]) == "--chats") projects = std::atoi(argv[i + 1]);
    if (std::string_view(argv[i]) == "--list-delay") list_delay_ms = std::atoi(argv[i + 1]);
    if (std::string_view(argv[i]) == "--long-chat") long_chat = std::atoi(argv[i + 1]);
    if (std::string_view(argv[i]) == "--world") world = argv[i + 1];
    if (std::string_view(argv[i]) == "--video") video_path = argv[i + 1];
  }
  if (argc < 2 || argc % 2 != 0 || long_chat > 30 * 1440 || (world != "alice" && world != "demo") ||
      (!video_path.empty() && world != "alice")) {
    std::fprintf(stderr,
                 "usage: %s CA_PEM_PATH [--chats N] [--long-chat N<=43200] [--list-delay MS] "
                 "[--world alice|demo] [--video MP4_PATH (alice's world)]\n",
                 argv[0]);
    return 2;
  }
  const std::string ca_path = argv[1];
  try {
    AuthModel auth;
    AccountModel accounts{auth};
    ChatModel chats{auth};
    RealtimeModel live{auth};
    SyncModel sync{chats};
    ReadingRoutes reading{chats};
    SearchRoutes search{chats};
    MessageRoutes sending{chats};
    MemberRoutes membership{chats};
    SpaceRoutes spaces{chats};
    SafetyRoutes safety{chats};
    StickerModel stickers;
    StickerRoutes sticker_routes{chats, stickers};
    UploadRoutes uploads;
    FileRoutes files;
    if (world == "alice") fill_world(auth, chats);
    if (!video_path.empty()) {
      std::ifstream in(video_path, std::ios::binary);
      if (!in.is_open()) {
        std::fprintf(stderr, "could not read %s\n", video_path.c_str());
        return 1;
      }
      std::string video{std::istreambuf_iterator<char>(in), {}};
      add_video_chat(chats, files, alice_id, bob_id, std::move(video));
    }
    accounts.set_totp_code(totp_code);
    add_projects(chats, projects);
    if (long_chat > 0) add_long_chat(chats, long_chat);
    live.set_first_frame(realtime_hello_frame({alice_id}));

    FakeServer server;
    const AccountFrames frames{server, live};
    ThreadRoutes threads{chats, &frames};
    ScheduledRoutes scheduled{chats, sending, &frames};
    DeletionRoutes deletion{chats, &frames};
    OrganiseRoutes organising{chats, &frames};
    // The demo's person has alice's id, whom the socket greets.
    std::vector<DemoLiveMessage> live_messages;
    if (world == "demo") live_messages = fill_demo_world(auth, chats, spaces, organising);
    install_auth_model(server, auth);
    install_account_routes(server, accounts);
    install_chat_model(server, chats);
    if (list_delay_ms > 0) {
      server.route("GET", "v1/conversations", [&chats, list_delay_ms](const CapturedRequest& r) {
        return chats.list(r).with_delay(std::chrono::milliseconds(list_delay_ms));
      });
    }
    install_sync_routes(server, sync);
    install_reading_routes(server, reading);
    install_search_routes(server, search);
    install_realtime_model(server, live);
    install_message_routes(server, sending);
    install_member_routes(server, membership);
    install_space_routes(server, spaces);
    install_safety_routes(server, safety);
    install_sticker_routes(server, sticker_routes);
    install_thread_routes(server, threads);
    install_scheduled_routes(server, scheduled);
    install_deletion_routes(server, deletion);
    install_organise_routes(server, organising);
    install_upload_routes(server, uploads);
    install_file_routes(server, files, &uploads);
    // As the real server does, a stored message also goes out on the live sockets (the sender's
    // own included, where it meets the answer to the post).
    sending.attach_with(
        [&uploads](const std::string& id) { return upload_attachment(uploads, id); });
    sending.before_answer(
        [&server](const std::string& message) { publish(server, "message.created", message); });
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
    // Well inside the client's 60 seconds without a frame.
    const SocketKeepAlive keep_alive(server, std::chrono::seconds(25));

    int published = 0;
    std::mutex turn;  // the live messages and the commands on stdin take turns
    std::jthread trickle([&](std::stop_token stop) {
      std::mutex waiting;
      std::condition_variable_any wake;
      for (const auto& message : live_messages) {
        std::unique_lock lock(waiting);
        wake.wait_for(lock, stop, demo_live_interval, [] { return false; });
        if (stop.stop_requested()) return;
        std::lock_guard mine(turn);
        run_command("publish-message " + message.chat_id + " " + message.text, server, chats, live,
                    accounts, uploads, published);
      }
    });
    std::string line;
    while (std::getline(std::cin, line)) {
      if (line.empty()) continue;
      if (line == "quit") break;
      std::lock_guard mine(turn);
      std::cout << run_command(line, server, chats, live, accounts, uploads, published)
                << std::endl;
    }
    trickle.request_stop();
    trickle.join();
    server.stop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fake scenario: %s\n", e.what());
    return 1;
  }
  return 0;
}
