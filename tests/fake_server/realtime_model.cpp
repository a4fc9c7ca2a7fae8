/*
 * Issues numbered tickets to accounts the auth model accepts, admits each of them to the socket
 * once, and sends the scripted first frame. A ticket is recorded when issued, checked and marked
 * used in admit, and can still be traced to its account afterwards through ticket_owner. Scripted
 * failures and the upgrade gate take precedence over these checks. The recorded state and the
 * scripts share one mutex, which is not recursive, so it is released before the auth model or the
 * socket callback runs.
 */
#include "tests/fake_server/realtime_model.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

namespace zelto::fake {

using json = nlohmann::ordered_json;

std::string realtime_hello_frame(const RealtimeHello& hello) {
  // The ordered JSON type keeps keys in the order written here, so the frame text is predictable.
  json data = {{"user_id", hello.user_id},
               {"session_id", hello.session_id},
               {"edit_window_seconds", hello.edit_window_seconds},
               {"online_user_ids", hello.online_user_ids}};
  return json{{"type", "hello"}, {"data", data}}.dump();
}

std::string realtime_event_frame(const std::string& type, const std::string& data_json) {
  // Parsing embeds the data as a JSON value instead of a quoted string; text that is not valid
  // JSON throws here.
  return json{{"type", type}, {"data", json::parse(data_json)}}.dump();
}

RealtimeModel::RealtimeModel(AuthModel& auth) : auth_(auth) {}

void RealtimeModel::set_first_frame(std::optional<std::string> frame) {
  std::lock_guard lock(mutex_);
  first_frame_ = std::move(frame);
}

void RealtimeModel::fail_next_ticket(FakeResponse response) {
  std::lock_guard lock(mutex_);
  ticket_failures_.push_back(std::move(response));
}

void RealtimeModel::set_upgrade_gate(FakeWebSocketGate gate) {
  std::lock_guard lock(mutex_);
  gate_ = std::move(gate);
}

void RealtimeModel::on_socket(std::function<void(FakeWebSocket&)> callback) {
  std::lock_guard lock(mutex_);
  on_socket_ = std::move(callback);
}

std::vector<std::string> RealtimeModel::tickets() const {
  std::lock_guard lock(mutex_);
  return issued_;
}

FakeResponse RealtimeModel::ticket(const CapturedRequest& request) {
  {
    // This scope must end before the second lock below. Failures are used up in the order they
    // were queued, one per request, before the token is even looked at.
    std::lock_guard lock(mutex_);
    if (!ticket_failures_.empty()) {
      FakeResponse failure = std::move(ticket_failures_.front());
      ticket_failures_.erase(ticket_failures_.begin());
      return failure;
    }
  }
  // The auth model's own answer for the token, so revoked tokens answer as everywhere else.
  FakeResponse me = auth_.me(request);
  if (me.status != 200) return me;
  std::lock_guard lock(mutex_);
  // A space and a plus, so that the address must carry the ticket form-encoded.
  std::string issued = "ticket " + std::to_string(issued_.size() + 1) + "+x";
  // The number comes from the list size under the same lock as this append, so tickets never
  // repeat: "ticket 1+x", then "ticket 2+x".
  issued_.push_back(issued);
  const json account = json::parse(me.body, nullptr, false);
  const auto authorization = request.header("authorization");
  // Without both the header and an account id the ticket is still issued, but ticket_owner finds
  // nothing for it.
  if (authorization && account.is_object() && account.contains("id")) {
    owners_[issued] = {std::string(*authorization), account["id"].get<std::string>()};
  }
  return FakeResponse::json(200, json{{"ticket", issued}}.dump());
}

std::optional<RealtimeModel::TicketOwner> RealtimeModel::ticket_owner(
    const std::string& ticket) const {
  std::lock_guard lock(mutex_);
  auto found = owners_.find(ticket);
  if (found == owners_.end()) return std::nullopt;
  return found->second;
}

std::optional<FakeResponse> RealtimeModel::admit(const CapturedRequest& upgrade) {
  std::lock_guard lock(mutex_);
  // The gate runs with the mutex held, so it must not call members of this model that lock it.
  // Tickets are neither checked nor marked used while a gate is set.
  if (gate_) return gate_(upgrade);
  const auto ticket = upgrade.query_value("ticket");
  const bool known = ticket && std::find(issued_.begin(), issued_.end(), *ticket) != issued_.end();
  // The insert both tests and marks the ticket: it reports false when the ticket was already
  // there. The short circuit keeps unknown tickets out of the set and avoids dereferencing a
  // missing one.
  if (!known || !used_.insert(std::string(*ticket)).second) {
    return FakeResponse::problem(401, "realtime.ticket_invalid");
  }
  return std::nullopt;
}

void RealtimeModel::greet(FakeWebSocket& socket) {
  std::optional<std::string> first;
  std::function<void(FakeWebSocket&)> callback;
  {
    // Copies are taken so that the callback runs unlocked and may call this model's setters.
    std::lock_guard lock(mutex_);
    first = first_frame_;
    callback = on_socket_;
  }
  if (first) socket.send_text(std::move(*first));
  if (callback) callback(socket);
}

void install_realtime_model(FakeServer& server, RealtimeModel& model) {
  server.route("POST", "v1/realtime/ticket",
               [&model](const CapturedRequest& request) { return model.ticket(request); });
  server.websocket(
      "v1/realtime",
      [&model](const std::shared_ptr<FakeWebSocket>& socket) { model.greet(*socket); },
      [&model](const CapturedRequest& upgrade) { return model.admit(upgrade); });
}

}  // namespace zelto::fake
