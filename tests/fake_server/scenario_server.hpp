#pragma once
// The scenario server: the fake company server with every route the client can call installed
// over one set of models, and a world in it (alice_world.hpp, the demo's, demo_world.hpp, or
// that of encrypted chats, encrypted_world.hpp, the only one with the key service on). It
// is what `fake-scenario` runs for the real-program tests and the demo, and what the route
// coverage and behaviour tests build in-process.
//
// The models keep their state per account as the company's server does (read positions and
// unread counts, chat settings, drafts, threads' marks, folders); changes reach the accounts'
// live sockets as their realtime events (account_frames.hpp); every time the server hands out
// comes from one clock (server_clock.hpp), the wall clock unless a test gives its own.
//
// Extending: a new area of the server is a model or routes class of its own, a member below (in
// the order of what it needs: a member is built after everything it refers to and destroyed
// before it) and one install line in `install_routes` (scenario_server.cpp), whose comments say
// which registrations must come after which.
//
// Threads: build, start and stop from one thread; the models are safe to use from any thread
// while the server runs (each says how).

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/fake_server/account_frames.hpp"
#include "tests/fake_server/account_model.hpp"
#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/call_routes.hpp"
#include "tests/fake_server/chat_model.hpp"
#include "tests/fake_server/client_policy_routes.hpp"
#include "tests/fake_server/deletion_routes.hpp"
#include "tests/fake_server/demo_world.hpp"
#include "tests/fake_server/device_removal_routes.hpp"
#include "tests/fake_server/e2e_reset_routes.hpp"
#include "tests/fake_server/fake_server.hpp"
#include "tests/fake_server/file_routes.hpp"
#include "tests/fake_server/key_service.hpp"
#include "tests/fake_server/link_preview_maker.hpp"
#include "tests/fake_server/member_routes.hpp"
#include "tests/fake_server/message_action_routes.hpp"
#include "tests/fake_server/message_routes.hpp"
#include "tests/fake_server/my_device_routes.hpp"
#include "tests/fake_server/organise_routes.hpp"
#include "tests/fake_server/photo_routes.hpp"
#include "tests/fake_server/reading_routes.hpp"
#include "tests/fake_server/realtime_model.hpp"
#include "tests/fake_server/safety_routes.hpp"
#include "tests/fake_server/scheduled_routes.hpp"
#include "tests/fake_server/search_routes.hpp"
#include "tests/fake_server/server_clock.hpp"
#include "tests/fake_server/shared_items_routes.hpp"
#include "tests/fake_server/space_routes.hpp"
#include "tests/fake_server/sticker_file_routes.hpp"
#include "tests/fake_server/sticker_model.hpp"
#include "tests/fake_server/sticker_routes.hpp"
#include "tests/fake_server/sticker_upload_routes.hpp"
#include "tests/fake_server/sync_routes.hpp"
#include "tests/fake_server/thread_routes.hpp"
#include "tests/fake_server/unregistered_device_routes.hpp"
#include "tests/fake_server/upload_routes.hpp"

namespace zelto::fake {

enum class ScenarioWorld { alice, demo, encrypted };

struct ScenarioOptions {
  ScenarioWorld world = ScenarioWorld::alice;
  int projects = 0;   // alice's world: N more groups, for measuring a long list
  int long_chat = 0;  // alice's world: a group of N messages, for measuring a long timeline
  std::chrono::milliseconds list_delay{0};  // the chat list's answer held back this long
  std::optional<std::string> video;         // alice's world: the group "Clips" with this MP4 in it
  bool calls = false;                       // the company's policy allows calls
  // Every time the server hands out; none: the wall clock.
  std::shared_ptr<ServerClock> clock;
};

// How long after sending a message may be edited, as the hello and every new message tell.
inline constexpr std::chrono::seconds scenario_edit_window{15 * 60};
// What an authenticator app shows: the scenario's two-step sign-in takes this one code.
inline constexpr const char* scenario_totp_code = "482916";

class ScenarioServer {
 public:
  explicit ScenarioServer(ScenarioOptions options = {});
  ~ScenarioServer();
  ScenarioServer(const ScenarioServer&) = delete;
  ScenarioServer& operator=(const ScenarioServer&) = delete;

  // Starts the server (and the demo's page server). Throws std::runtime_error when it cannot.
  void start();
  void stop();

  // A message from `sender` stored in the chat now and sent to its members' live sockets as
  // "message.created"; its seq, or none for an unknown chat.
  std::optional<std::int64_t> publish_message(const std::string& conversation_id,
                                              const std::string& sender, const std::string& text);

  ScenarioWorld world() const { return world_; }

  // The requests no route of the server took, answered 404 "route.not_found", in order: each one
  // a road of the client that the server does not know.
  std::vector<CapturedRequest> unrouted() const;

  // The demo world's live messages, to be sent one each `demo_live_interval` (none in alice's).
  const std::vector<DemoLiveMessage>& live_messages() const { return live_messages_; }

  std::shared_ptr<ServerClock> clock;
  AuthModel auth;
  AccountModel accounts{auth};
  ChatModel chats{auth};
  CallRoutes calls{chats};
  RealtimeModel live{auth};
  // Routed in the encrypted world only: elsewhere the server has no encryption to offer.
  KeyService keys;
  FakeServer server;
  // The demo's web pages, on loopback, fetched for link previews.
  FakeServer pages{[] {
    FakeServerOptions options;
    options.plain_http = true;
    return options;
  }()};
  const AccountFrames frames{server, live};
  UploadRoutes uploads;
  FileRoutes files;
  LinkPreviewMaker previews{chats, files, &frames};
  SyncModel sync{chats};
  ReadingRoutes reading{chats, &frames};
  SearchRoutes search{chats};
  MessageRoutes sending{chats, &frames, &previews};
  MessageActionRoutes actions{chats, &frames};
  SharedItemsRoutes shared{chats};
  ClientPolicyRoutes policy{chats};
  MemberRoutes membership{chats};
  SpaceRoutes spaces{chats};
  SafetyRoutes safety{chats};
  StickerModel stickers;
  StickerRoutes sticker_routes{chats, stickers};
  StickerFileRoutes sticker_files;
  StickerUploadRoutes sticker_uploads;
  PhotoRoutes photos{auth, chats, &uploads};
  ThreadRoutes threads{chats, &frames};
  ScheduledRoutes scheduled{chats, sending, &frames};
  DeletionRoutes deletion{chats, &frames};
  OrganiseRoutes organising{chats, &frames};
  E2eResetRoutes e2e_reset{auth};
  DeviceRemovalRoutes devices{chats};
  MyDeviceRoutes my_devices{chats, devices};
  UnregisteredDeviceRoutes unregistered_device{auth};

 private:
  void install_routes(const ScenarioOptions& options);
  void greet(FakeWebSocket& socket);
  // "conversation.updated" for the chat just made to every member but the one who made it.
  void tell_other_members(const CapturedRequest& request, const FakeResponse& created);
  // The chat's record of an encrypted message the key service took, told to its members.
  void keep_encrypted_message(const KeyServiceItem& item);

  ScenarioWorld world_;
  std::vector<DemoLiveMessage> live_messages_;
  std::uint64_t published_ = 0;
  mutable std::mutex unrouted_mutex_;
  std::vector<CapturedRequest> unrouted_;
};

}  // namespace zelto::fake
