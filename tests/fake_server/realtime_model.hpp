#pragma once
// The server's live side for the realtime tests: one-time tickets for live bearer tokens, and the
// socket at v1/realtime that admits each ticket once and greets with a hello.
//   POST v1/realtime/ticket   {"ticket": "..."} for a token the auth model accepts, else its 401
//   GET  v1/realtime          the upgrade: 401 for a ticket that is unknown or already used
// Tests script what comes after the hello through the socket handle (text, binary, pings,
// closes, raw bytes, silence) and can replace the hello, fail the next ticket, or decide about
// the next upgrade themselves (refuse it, or never answer).
//
// Threads: handlers run on the server thread; every member takes the model's mutex.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/fake_server/auth_model.hpp"
#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

struct RealtimeHello {
  std::string user_id;
  std::string session_id = "5e550000-0000-4000-8000-000000000001";
  long long edit_window_seconds = 900;
  std::vector<std::string> online_user_ids;
};

// {"type":"hello","data":{...}}.
std::string realtime_hello_frame(const RealtimeHello& hello);
// {"type":<type>,"data":<data_json>}.
std::string realtime_event_frame(const std::string& type, const std::string& data_json);

class RealtimeModel {
 public:
  // Bearer tokens are checked against `auth`, which must outlive the model's routes.
  explicit RealtimeModel(AuthModel& auth);

  // The first frame of every socket from now on; none: the server says nothing at first.
  void set_first_frame(std::optional<std::string> frame);
  // The next ticket request gets this answer.
  void fail_next_ticket(FakeResponse response);
  // Decides about the next upgrades instead of the ticket check; an answer refuses (a delayed
  // `FakeResponse::hang()` never answers). Cleared with an empty function.
  void set_upgrade_gate(FakeWebSocketGate gate);
  // Runs on the server thread right after the first frame was queued.
  void on_socket(std::function<void(FakeWebSocket&)> callback);

  std::vector<std::string> tickets() const;

  // Whose bearer token a ticket was issued for, so changes can reach an account's sockets.
  struct TicketOwner {
    std::string token;
    std::string user_id;
  };
  std::optional<TicketOwner> ticket_owner(const std::string& ticket) const;

  FakeResponse ticket(const CapturedRequest& request);
  std::optional<FakeResponse> admit(const CapturedRequest& upgrade);
  void greet(FakeWebSocket& socket);

 private:
  AuthModel& auth_;
  mutable std::mutex mutex_;
  std::optional<std::string> first_frame_;
  std::vector<FakeResponse> ticket_failures_;
  FakeWebSocketGate gate_;
  std::function<void(FakeWebSocket&)> on_socket_;
  std::vector<std::string> issued_;
  std::set<std::string> used_;
  std::map<std::string, TicketOwner> owners_;
};

void install_realtime_model(FakeServer& server, RealtimeModel& model);

}  // namespace zelto::fake
