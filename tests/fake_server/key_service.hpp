#pragma once
// The company's key service for the end-to-end tests, per account:
//   GET    v1/e2e/config                    the configuration a test sets
//   POST   v1/e2e/devices                   registers the caller's device (its certified key)
//   GET    v1/e2e/devices                   the caller's account's devices, {"items":[...]}
//   DELETE v1/e2e/devices/{id}              revokes one of them; its key packages go
//   GET    v1/e2e/users/{id}/devices        the directory entry: the account key a test set and
//                                           the registered devices, current and revoked
//   POST   v1/e2e/key-packages              adds to the caller device's pool, {"free":N}; 409
//                                           "e2e.key_packages_full" when they would pass the cap
//   POST   v1/e2e/key-packages/claim        one package of each listed person's current devices
//                                           of the suite, oldest first, the caller's own included
//   GET    v1/e2e/inbox?limit=N             the caller device's oldest unacknowledged entries
//   POST   v1/e2e/inbox/ack                 drops the named entries from the caller's inbox
//   POST   v1/e2e/links                     a link whose new device is the caller's, answered
//                                           as one record; it expires ten minutes on
//   GET    v1/e2e/links, DELETE v1/e2e/links/{id},
//   GET    v1/e2e/links/{id}/frames?after=S, POST v1/e2e/links/{id}/frames
//                                           the account's links and the frames relayed in them:
//                                           a fetch answers the frames other devices posted,
//                                           and the first frame a device other than the new
//                                           one posts marks the link answered. A link of
//                                           another account, or one past its expiry (by the
//                                           service's `now`), is 404 "e2e.link_not_found" and
//                                           not listed (link_scripts.hpp scripts the rest)
//   GET    v1/e2e/recovery                  the account's blob, or 404 "e2e.no_recovery"
//   PUT    v1/e2e/recovery                  keeps {blob, version} when `version` is the kept
//                                           blob's (0 when none), the kept version then one
//                                           higher; otherwise 409 "e2e.recovery_stale"
//   PUT    v1/e2e/account-key               the account key the directory lists from now on
//   POST   v1/e2e/reset                     on the account's password (else 400
//                                           "password.current_wrong"): its account key, recovery
//                                           blob, devices with their inboxes and links are gone
//   POST   v1/conversations/{id}/e2e/start  the chat's group, its first commit (epoch 0) or
//                                           none; the first start wins, a later one is 409
//                                           "e2e.already_started"
//   POST   v1/conversations/{id}/e2e/commit a commit of the group's current epoch, as read from
//                                           the MLS message; any other is 409
//                                           "e2e.epoch_conflict"
//   GET    v1/conversations/{id}/e2e        the chat's group record, 404 "e2e.not_encrypted"
//                                           before a start
//   GET    v1/conversations/{id}/e2e/group-info   the newest GroupInfo posted
//   POST   v1/conversations/{id}/e2e/messages     an application message of the group's current
//                                           epoch, as read from the MLS message, from a device
//                                           in the group; any other epoch is 409
//                                           "e2e.epoch_conflict". Answered `Posted` with the
//                                           chat's next seq and `message_id` = `client_msg_id`
//                                           (`message_seq` for a message, not for a control)
//   DELETE v1/messages/{id}                 a message posted encrypted, once; then 404
//                                           "message.deleted", and "message.not_found" for one
//                                           never posted
// A start, commit or message taken goes as an item, with the chat's next seq, to every device in
// the group before it (its sender's excepted; the devices are those of the newest GroupInfo's
// tree), and its Welcome to each device whose claimed key package it names. An exact repeat of a
// start or commit (same path and body), or a message under a client message id taken before, is
// answered as the first one was, without a second item, so a client that lost the answer may post
// it again. The caller is the bearer token's (user, device), as `add_session` named it; any other
// token is answered 401 "auth.unauthenticated". Faults are scripted per method and path: no answer,
// an error status, the change applied and the answer lost, or the change applied and the answer
// held until a test lets it go.
//
// Extending: the chats' encryption (start, commits, messages, group info) keeps its per-chat
// state in `KeyServiceGroup` and reaches everything through `change`, which runs a plain callable
// under the model's mutex; `deliver` puts an entry into a device's inbox, as the fan-out of a
// posted item does.
//
// Threads: handlers run on the server thread; every member takes the model's mutex.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/fake_server/answer_hold.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

// Ids as lower-case hyphenated UUID texts, bytes as standard base64 with padding.
struct KeyServiceDevice {
  std::string device_id;
  std::uint16_t suite = 16;
  std::string signature_key;  // base64
  std::string certificate;    // base64
  bool revoked = false;
  std::deque<std::string> key_packages;  // base64, oldest first
  // What the account's device list shows.
  std::string name = "Desktop";
  std::string platform = "linux";
  std::string app_version = "0.5.0";
  std::string created_at = "2025-01-01T00:00:00Z";
  std::string last_used_at = "2025-01-01T00:00:00Z";
  bool signed_in = true;
};

struct KeyServiceLinkFrame {
  std::int64_t seq = 0;
  std::string blob;       // base64
  std::string device_id;  // who posted it; a frame a test put in (none) reaches every device
};

struct KeyServiceLink;
// Makes what a fetch of a link's frames answers (`frames`, already the caller's share after the
// seq it asked for) into what it answers instead; the link as stored is there to be looked at.
using KeyServiceFrameTamper =
    std::function<void(std::vector<KeyServiceLinkFrame>& frames, const KeyServiceLink& link)>;

struct KeyServiceLink {
  std::string id;
  std::string new_device_id;
  std::string device_name;
  std::string platform;
  bool answered = false;
  std::string created_at = "2025-01-01T00:00:00Z";
  std::string expires_at = "2025-01-01T00:10:00Z";
  std::vector<KeyServiceLinkFrame> frames;  // in order of seq
  // A test's tampering, applied in order to every fetch of the frames.
  std::vector<KeyServiceFrameTamper> tampering;
  // What GET v1/e2e/links shows as the new device instead, when set.
  std::optional<std::string> listed_new_device_id;
};

struct KeyServiceAccount {
  std::string user_id;
  std::optional<std::string> account_key_id;
  std::optional<std::string> account_key;                        // base64 of the public key
  std::vector<KeyServiceDevice> devices;                         // in order of registration
  std::optional<std::pair<std::string, std::int64_t>> recovery;  // (blob base64, version)
  std::vector<KeyServiceLink> links;
  // Starting over: the password a reset must name; none refuses every reset.
  std::optional<std::string> password;
};

// One entry of a device's inbox, kept as the JSON text of its record.
struct KeyServiceInboxEntry {
  std::uint64_t order = 0;  // when it arrived, over the whole service
  bool welcome = false;
  std::string id;               // a Welcome's id
  std::string conversation_id;  // an item's chat
  std::int64_t seq = 0;         // an item's seq
  std::string json;
};

// An item as a group's stream carries it, for `deliver_item`.
struct KeyServiceItem {
  std::string kind = "application";  // or "commit"
  std::string conversation_id;
  std::int64_t seq = 0;
  std::int64_t epoch = 0;
  std::string sender_id;
  std::optional<std::string> sender_device_id;
  std::string data;  // base64 of the MLS message
  std::string created_at = "2025-01-01T00:00:00Z";
  std::optional<std::string> client_msg_id;
  std::optional<std::int64_t> message_seq;
  std::optional<std::string> message_id;
};

// A chat's group as the service knows it; the routes of the chats' encryption fill it.
struct KeyServiceGroup {
  std::string conversation_id;
  std::optional<std::string> group_id;  // base64; none until a start is accepted
  std::optional<std::uint16_t> suite;
  std::int64_t epoch = 0;
  std::optional<std::string> group_info;  // base64, the newest
  std::int64_t next_seq = 1;              // of the chat's encrypted stream
  // (user, device) in the group, as the newest GroupInfo's tree lists them.
  std::vector<std::pair<std::string, std::string>> members;
  // Exact repeats are answered as the first time: request key -> the first answer's body.
  std::map<std::string, std::string> answered;
  // The client message ids of the messages taken, in order.
  std::vector<std::string> messages;
};

struct KeyServiceConfig {
  std::string mode = "dms";
  std::uint16_t suite = 16;
  std::int64_t max_group_devices = 100;
  bool required = false;
};

// Everything the service holds, as `change` hands it over.
struct KeyServiceState {
  std::map<std::string, KeyServiceAccount> accounts;  // by user id
  // By "user/device": each device's unacknowledged entries, oldest first.
  std::map<std::string, std::deque<KeyServiceInboxEntry>> inboxes;
  std::map<std::string, KeyServiceGroup> groups;  // by chat id
  // Key packages handed out by a claim, by their KeyPackageRef (base64): (user, device).
  std::map<std::string, std::pair<std::string, std::string>> claimed_refs;
  // The `created_at` of the items the service sends from now on.
  std::string now = "2025-01-01T00:00:00Z";
  KeyServiceConfig config;
  std::size_t key_package_cap = 100;
  std::uint64_t next_order = 1;
  std::uint64_t next_id = 1;
  // Messages posted encrypted, by message id: whether deleted since.
  std::map<std::string, bool> message_deleted;

  KeyServiceAccount& account(const std::string& user_id);
  // A fresh UUID text of the service.
  std::string make_id();
  // The link of that id over all accounts, expired or not, or null.
  KeyServiceLink* find_link(const std::string& link_id);
  // Whether `now` has reached the link's `expires_at`; one that does not read as a time never
  // expires.
  bool expired(const KeyServiceLink& link) const;
};

enum class KeyServiceFault {
  none,     // answered as the model answers: a script's place holder for a later fault
  offline,  // the connection closes before any answer; nothing is applied
  status,   // an error answer; nothing is applied
  lost,     // applied, then the connection closes before the answer
  held,     // applied, then the answer waits for the script's hold; `on_held` is told first
};

struct KeyServiceScript {
  KeyServiceFault fault = KeyServiceFault::status;
  std::uint16_t status = 500;
  std::string code = "server.error";  // the Problem's code of a status fault
  std::shared_ptr<FakeHold> hold;     // of a held fault
  std::function<void()> on_held;      // of a held fault: runs on the server thread
};

class KeyService {
 public:
  // The bearer token `token` stands for this user's device from now on.
  void add_session(std::string token, std::string user_id, std::string device_id);
  // Asked for a bearer token no `add_session` named: its (user, device), or none for a token
  // that stands for nobody. Lets the service follow the sessions a sign-in model issues.
  using SessionLookup =
      std::function<std::optional<std::pair<std::string, std::string>>(std::string_view token)>;
  void set_session_lookup(SessionLookup lookup);
  // Told of every entry put into a device's inbox, with the service's mutex held: it must not
  // call back into the service. The scenario server tells the device's live sockets with it.
  using DeliveryWatch = std::function<void(const std::string& user_id, const std::string& device_id,
                                           const KeyServiceInboxEntry& entry)>;
  void set_delivery_watch(DeliveryWatch watch);
  // Told of every message (not a control) the service takes, as its group's stream carries it,
  // after its fan-out and with the mutex held: it must not call back into the service. The
  // scenario server keeps the chat's record of the message with it, as the company server does.
  using MessageWatch = std::function<void(const KeyServiceItem& item)>;
  void set_message_watch(MessageWatch watch);
  // Told of every device an account registers for the first time, with the mutex held: it must
  // not call back into the service. The scenario server tells the account's sessions with it.
  using DeviceWatch = std::function<void(const std::string& user_id, const std::string& device_id)>;
  void set_device_watch(DeviceWatch watch);
  void set_config(KeyServiceConfig config);
  // The person's account key; the directory lists it from now on.
  void set_account_key(const std::string& user_id, const std::string& public_key_base64);
  void set_recovery(const std::string& user_id, std::string blob_base64, std::int64_t version);
  // A new link of the account; its id is answered.
  std::string add_link(const std::string& user_id, KeyServiceLink link);
  // The device stays listed, as revoked; its key packages go.
  void revoke_device(const std::string& user_id, const std::string& device_id);
  void set_key_package_cap(std::size_t cap);
  void set_password(const std::string& user_id, std::string password);

  // Into the inbox of the device: a Welcome (its id answered) or an item.
  std::string deliver_welcome(const std::string& user_id, const std::string& device_id,
                              const std::string& conversation_id, std::int64_t epoch,
                              const std::string& data_base64);
  void deliver_item(const std::string& user_id, const std::string& device_id,
                    const KeyServiceItem& item);

  // The next requests of this method and path (as routed, without the leading '/') meet the
  // scripted faults in order.
  void fail_next(std::string method, std::string path, KeyServiceScript script);
  // Every route answers as `offline` until switched back.
  void set_offline(bool offline);

  // Runs `f(KeyServiceState&)` under the model's mutex and answers its value.
  template <class F>
  auto change(F&& f) {
    std::lock_guard lock(mutex_);
    return f(state_);
  }

  // The unacknowledged entries of a device, oldest first.
  std::vector<KeyServiceInboxEntry> inbox(const std::string& user_id,
                                          const std::string& device_id) const;
  std::optional<KeyServiceDevice> device(const std::string& user_id,
                                         const std::string& device_id) const;

  // The routes' work; `caller` is the (user, device) of the bearer token.
  using Caller = std::pair<std::string, std::string>;
  FakeResponse answer(const CapturedRequest& request,
                      const std::function<FakeResponse(const Caller&)>& work);

  FakeResponse config(const Caller& caller);
  FakeResponse register_device(const Caller& caller, const CapturedRequest& request);
  FakeResponse my_devices(const Caller& caller);
  FakeResponse remove_device(const Caller& caller, const std::string& device_id);
  FakeResponse directory(const std::string& user_id);
  FakeResponse upload_key_packages(const Caller& caller, const CapturedRequest& request);
  FakeResponse claim_key_packages(const CapturedRequest& request);
  FakeResponse read_inbox(const Caller& caller, const CapturedRequest& request);
  FakeResponse acknowledge(const Caller& caller, const CapturedRequest& request);
  FakeResponse create_link(const Caller& caller);
  FakeResponse links(const Caller& caller);
  FakeResponse delete_link(const Caller& caller, const std::string& link_id);
  FakeResponse link_frames(const Caller& caller, const std::string& link_id,
                           const CapturedRequest& request);
  FakeResponse post_link_frame(const Caller& caller, const std::string& link_id,
                               const CapturedRequest& request);
  FakeResponse recovery(const Caller& caller);
  FakeResponse start_group(const Caller& caller, const std::string& chat_id,
                           const CapturedRequest& request);
  FakeResponse post_commit(const Caller& caller, const std::string& chat_id,
                           const CapturedRequest& request);
  FakeResponse post_message(const Caller& caller, const std::string& chat_id,
                            const CapturedRequest& request);
  FakeResponse delete_message(const std::string& message_id);
  FakeResponse group_record(const std::string& chat_id);
  FakeResponse group_info(const std::string& chat_id);
  // Setting up, recovering and starting over (key_service_setup_routes.cpp).
  FakeResponse put_account_key(const Caller& caller, const CapturedRequest& request);
  FakeResponse put_recovery(const Caller& caller, const CapturedRequest& request);
  FakeResponse reset(const Caller& caller, const CapturedRequest& request);

 private:
  friend void install_key_service_routes(FakeServer& server, KeyService& service);

  // The caller's account's link of that id, unless expired; or null.
  KeyServiceLink* live_link_locked(const Caller& caller, const std::string& link_id);

  // A request answered by no answer, whose copy the HTTP library may send again.
  struct Resend {
    std::size_t connection = 0;
    std::string method;
    std::string path;
    std::string body;
  };

  std::optional<KeyServiceScript> take_script(const CapturedRequest& request);
  FakeResponse drop(const CapturedRequest& request);
  bool library_resend(const CapturedRequest& request);
  void deliver_locked(const std::string& user_id, const std::string& device_id,
                      KeyServiceInboxEntry entry);
  void deliver_item_locked(const std::string& user_id, const std::string& device_id,
                           const KeyServiceItem& item);
  // The commit to the group's devices but `sender`, its Welcome to those it names; the caller
  // holds the mutex and the group took the commit.
  void fan_out_locked(KeyServiceGroup& group, const Caller& sender, const std::string& commit,
                      std::int64_t epoch, const std::optional<std::string>& welcome);

  mutable std::mutex mutex_;
  KeyServiceState state_;
  std::map<std::string, Caller> sessions_;  // token -> (user, device)
  SessionLookup session_lookup_;
  DeliveryWatch delivery_watch_;
  MessageWatch message_watch_;
  DeviceWatch device_watch_;
  std::map<std::string, std::deque<KeyServiceScript>> scripts_;  // "METHOD path"
  bool offline_ = false;
  std::optional<Resend> resend_;
  const FakeServer* server_ = nullptr;
};

// METHOD PATH (with `*` segments when `pattern`) answered by `work(caller, request)` through the
// service's scripts and token check.
template <class Work>
void key_service_route(FakeServer& server, KeyService& service, const std::string& method,
                       const std::string& path, Work work, bool pattern = false) {
  auto handler = [&service, work](const CapturedRequest& request) {
    return service.answer(request,
                          [&](const KeyService::Caller& caller) { return work(caller, request); });
  };
  if (pattern) {
    server.route_pattern(method, path, std::move(handler));
  } else {
    server.route(method, path, std::move(handler));
  }
}

// Routes every request of the list above to `service`, which must outlive the server.
void install_key_service_routes(FakeServer& server, KeyService& service);
// The set-up, recovery and reset routes alone; part of the above.
void install_key_service_setup_routes(FakeServer& server, KeyService& service);
// The link relay's routes alone; part of the above.
void install_key_service_link_routes(FakeServer& server, KeyService& service);

}  // namespace zelto::fake
