#include "tests/fake_server/scenario_server.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/fake_server/alice_world.hpp"
#include "tests/fake_server/demo_pages.hpp"
#include "tests/fake_server/encrypted_world.hpp"
#include "tests/fake_server/scenario_files.hpp"

namespace zelto::fake {
namespace {

// A sticker registered from an upload keeps the upload's bytes as its file.
StickerAdd sticker_add_keeping_file(StickerModel& model, StickerFileRoutes& files) {
  StickerAdd add = sticker_model_add(model);
  return [add, &files](const std::string& pack_id, const FakeUpload& upload,
                       const std::string& emoji) {
    FakeResponse answer = add(pack_id, upload, emoji);
    if (answer.status / 100 != 2) return answer;
    const auto sticker = nlohmann::json::parse(answer.body, nullptr, false);
    if (sticker.is_object() && sticker.contains("id") && sticker["id"].is_string()) {
      const std::string type = upload_metadata_value(upload, "filetype");
      files.add_file(sticker["id"].get<std::string>(),
                     {upload.bytes, type.empty() ? "application/octet-stream" : type, true});
    }
    return answer;
  };
}

std::string fresh_id(const char* prefix, std::uint64_t n) {
  char text[40];
  std::snprintf(text, sizeof text, "%s-0000-4000-8000-%012llu", prefix,
                static_cast<unsigned long long>(n));
  return text;
}

}  // namespace

ScenarioServer::ScenarioServer(ScenarioOptions options)
    : clock(options.clock ? options.clock : std::make_shared<ServerClock>()),
      sticker_uploads(chats, uploads, sticker_add_keeping_file(stickers, sticker_files)),
      world_(options.world) {
  chats.set_clock(clock);
  uploads.set_clock(clock);
  chats.set_edit_window(scenario_edit_window);
  accounts.set_totp_code(scenario_totp_code);
  if (options.world == ScenarioWorld::alice) {
    fill_alice_world(auth, chats);
    if (options.video) {
      std::ifstream in(*options.video, std::ios::binary);
      if (!in.is_open()) throw std::runtime_error("could not read " + *options.video);
      add_video_chat(chats, files, alice_id, bob_id,
                     std::string{std::istreambuf_iterator<char>(in), {}});
    }
    add_projects(chats, options.projects);
    if (options.long_chat > 0) add_long_chat(chats, options.long_chat);
  } else if (options.world == ScenarioWorld::encrypted) {
    fill_encrypted_world(auth, chats, keys);
    // What reaches a device's inbox is told to its account's live sockets, as the company
    // server does, so that the device reads it at once.
    keys.set_delivery_watch([this](const std::string& user_id, const std::string&,
                                   const KeyServiceInboxEntry& entry) {
      if (entry.welcome) {
        frames.send_to(user_id, "e2e.welcome", "{}");
        return;
      }
      const nlohmann::json data = {{"conversation_id", entry.conversation_id}, {"seq", entry.seq}};
      frames.send_to(user_id, "e2e.item", data.dump());
    });
    // The chat keeps a record of each encrypted message, of kind "encrypted" with its id and
    // seq, and its members are told of it as of any new message.
    keys.set_message_watch([this](const KeyServiceItem& item) { keep_encrypted_message(item); });
    // A computer that joins the account's encryption is told to the account's sessions.
    keys.set_device_watch([this](const std::string& user_id, const std::string& device_id) {
      frames.send_to(user_id, "e2e.device.added", nlohmann::json{{"device_id", device_id}}.dump());
    });
  } else {
    live_messages_ = fill_demo_world(auth, chats, spaces, organising, search);
    accounts.set_mailed_code(demo_mail_code);
    // A computer signed out long ago that still holds the person's encrypted chats.
    my_devices.set_devices(demo_person_id,
                           {{"dddddddd-0000-4000-8000-00000000d0e1", "Old laptop", "linux", "0.4.0",
                             "2024-03-01T09:00:00Z", "2024-11-20T18:30:00Z", false, false}});
    // What the company allows to be sent, so that no file command waits on a missing answer.
    uploads.set_limits(
        R"({"max_file_bytes":104857600,"max_voice_bytes":26214400,"min_voice_ms":1000,)"
        R"("max_voice_ms":900000,"blocked_extensions":["bat","cmd","com","exe","msi","scr"],)"
        R"("voice_types":["audio/mp4"],"max_pending_uploads":20,"max_pending_bytes":2147483648})");
  }
  if (options.calls) policy.set_policy(client_policy_json(true));
  // Each socket is greeted as its account, with the edit window every message is stamped with.
  live.set_first_frame(std::nullopt);
  live.on_socket([this](FakeWebSocket& socket) { greet(socket); });
  install_routes(options);
}

ScenarioServer::~ScenarioServer() { stop(); }

void ScenarioServer::greet(FakeWebSocket& socket) {
  const auto ticket = socket.handshake().query_value("ticket");
  const auto owner = ticket ? live.ticket_owner(std::string(*ticket)) : std::nullopt;
  if (!owner) return;
  RealtimeHello hello;
  hello.user_id = owner->user_id;
  hello.edit_window_seconds = scenario_edit_window.count();
  hello.online_user_ids = {owner->user_id};
  socket.send_text(realtime_hello_frame(hello));
}

// Exact routes win over patterns whatever their order; among patterns of the same shape the
// latest registration wins, and a later exact route for the same method and path replaces the
// earlier one. The lines below rely on that where they say so.
void ScenarioServer::install_routes(const ScenarioOptions& options) {
  // First of all, so that every other pattern wins over it: what nothing else takes is noted.
  for (const char* method : {"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE"}) {
    server.route_pattern(method, "**", [this](const CapturedRequest& request) {
      std::lock_guard lock(unrouted_mutex_);
      unrouted_.push_back(request);
      return FakeResponse::problem(404, unrouted_code);
    });
  }
  install_auth_model(server, auth);
  install_account_routes(server, accounts);
  install_chat_model(server, chats);
  if (options.list_delay.count() > 0) {
    // Replaces the model's own exact route.
    server.route("GET", "v1/conversations",
                 [this, delay = options.list_delay](const CapturedRequest& r) {
                   return chats.list(r).with_delay(delay);
                 });
  }
  install_client_policy_routes(server, policy);
  // After the chat model: these patterns share its shapes (v1/conversations/*/...).
  install_sync_routes(server, sync);
  install_reading_routes(server, reading);
  install_search_routes(server, search);
  install_realtime_model(server, live);
  install_message_routes(server, sending);
  // Before the message actions: their DELETE v1/messages/* wins over the key service's.
  if (world_ == ScenarioWorld::encrypted) install_key_service_routes(server, keys);
  install_message_action_routes(server, actions);
  install_shared_items_routes(server, shared);
  install_member_routes(server, membership);
  // Replaces the member routes' own: a new chat is told to its other members at once, as the
  // company server does, so that their lists show it before its first message (an encrypted
  // chat's first message reaches them only through the key service).
  server.route("POST", "v1/conversations", [this](const CapturedRequest& request) {
    FakeResponse answer = membership.create(request);
    if (answer.status == 200) tell_other_members(request, answer);
    return answer;
  });
  install_space_routes(server, spaces);
  install_safety_routes(server, safety);
  // The sticker files' GET v1/stickers/* first: the sticker routes' record of a sticker wins.
  install_sticker_file_routes(server, sticker_files);
  install_sticker_routes(server, sticker_routes);
  install_sticker_upload_routes(server, sticker_uploads);
  install_thread_routes(server, threads);
  install_scheduled_routes(server, scheduled);
  install_deletion_routes(server, deletion);
  // After the sync routes: the account's folders are the organising routes'.
  install_organise_routes(server, organising);
  install_upload_routes(server, uploads);
  // After the upload routes: the file routes answer the records of uploads and files alike.
  install_file_routes(server, files, &uploads);
  install_photo_routes(server, photos);
  install_call_routes(server, calls);
  // Stand-ins for the key service's own roads, where it does not run.
  if (world_ != ScenarioWorld::encrypted) {
    install_e2e_reset_routes(server, e2e_reset);
    install_device_removal_routes(server, devices);
    install_my_device_routes(server, my_devices);
    install_unregistered_device_routes(server, unregistered_device);
  }
  // A stored message's attachments are the uploads it names.
  sending.attach_with([this](const std::string& id) { return upload_attachment(uploads, id); });
}

void ScenarioServer::tell_other_members(const CapturedRequest& request,
                                        const FakeResponse& created) {
  const auto chat = nlohmann::json::parse(created.body, nullptr, false);
  if (!chat.is_object() || !chat.contains("id") || !chat["id"].is_string()) return;
  const std::string id = chat["id"].get<std::string>();
  FakeResponse refusal;
  const auto creator = chats.bearer_user(request, refusal);
  std::vector<std::string> others;
  chats.read([&](const std::vector<ChatConversation>& conversations, const std::vector<ChatUser>&) {
    for (const ChatConversation& conversation : conversations) {
      if (conversation.id != id) continue;
      for (const ChatMember& member : conversation.members) {
        if (member.user_id != creator) others.push_back(member.user_id);
      }
    }
  });
  const std::string data = nlohmann::json{{"conversation_id", id}}.dump();
  for (const std::string& user : others) frames.send_to(user, "conversation.updated", data);
}

void ScenarioServer::keep_encrypted_message(const KeyServiceItem& item) {
  if (!item.message_id || !item.message_seq) return;
  bool kept = false;
  chats.change([&](std::vector<ChatConversation>& conversations, std::vector<ChatUser>&) {
    for (ChatConversation& conversation : conversations) {
      if (conversation.id != item.conversation_id) continue;
      conversation.encrypted = true;
      ChatMessage message;
      message.id = *item.message_id;
      message.client_msg_id = item.client_msg_id.value_or(*item.message_id);
      message.seq = *item.message_seq;
      message.rev = 1;
      message.sender_id = item.sender_id;
      message.kind = "encrypted";
      chats.stamp_new(message);
      conversation.sent_by(message, message.created_at);
      conversation.messages.push_back(std::move(message));
      kept = true;
      return;
    }
  });
  if (kept) frames.send_message(chats, "message.created", item.conversation_id, *item.message_id);
}

void ScenarioServer::start() {
  pages.start();
  serve_demo_pages(pages, previews);
  // The world's own messages with links get their previews as sent ones do.
  std::vector<std::pair<std::string, std::string>> linked;
  chats.read([&](const std::vector<ChatConversation>& conversations, const std::vector<ChatUser>&) {
    for (const ChatConversation& chat : conversations) {
      for (const ChatMessage& message : chat.messages) {
        if (message.body && first_link(*message.body)) linked.emplace_back(chat.id, message.id);
      }
    }
  });
  for (const auto& [chat, message] : linked) previews.consider(chat, message);
  server.start();
}

void ScenarioServer::stop() {
  server.stop();
  pages.stop();
}

std::vector<CapturedRequest> ScenarioServer::unrouted() const {
  std::lock_guard lock(unrouted_mutex_);
  return unrouted_;
}

std::optional<std::int64_t> ScenarioServer::publish_message(const std::string& conversation_id,
                                                            const std::string& sender,
                                                            const std::string& text) {
  const std::uint64_t n = ++published_;
  std::optional<std::int64_t> seq;
  std::string message_id;
  chats.change([&](std::vector<ChatConversation>& conversations, std::vector<ChatUser>&) {
    for (auto& conversation : conversations) {
      if (conversation.id != conversation_id) continue;
      std::int64_t newest = conversation.last_seq_floor;
      for (const auto& kept : conversation.messages) newest = std::max(newest, kept.seq);
      ChatMessage message;
      message.id = chats.next_message_id();
      message.client_msg_id = fresh_id("f1000000", n);
      message.seq = newest + 1;
      message.rev = 1;
      message.sender_id = sender;
      message.body = text;
      chats.stamp_new(message);
      seq = message.seq;
      message_id = message.id;
      conversation.sent_by(message, message.created_at);
      conversation.messages.push_back(std::move(message));
      return;
    }
  });
  if (!seq) return std::nullopt;
  previews.consider(conversation_id, message_id);
  frames.send_message(chats, "message.created", conversation_id, message_id);
  return seq;
}

}  // namespace zelto::fake
