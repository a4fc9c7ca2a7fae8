/*
 * Answers two GET roads with fixed JSON once the sign-in model finds an owner for the request's
 * bearer token. Both handlers ask refuse_token first and return its 401 unchanged. The routes keep
 * no state beyond the reference to that model.
 */
#include "tests/fake_server/unregistered_device_routes.hpp"

#include <string_view>

#include <nlohmann/json.hpp>

namespace zelto::fake {

std::optional<FakeResponse> UnregisteredDeviceRoutes::refuse_token(
    const CapturedRequest& request) const {
  constexpr std::string_view prefix = "Bearer ";
  const auto header = request.header("authorization");
  // The order of the tests matters: substr would throw on a header shorter than the prefix. The
  // match is exact, so "bearer abc" is refused without asking the model.
  if (!header || !header->starts_with(prefix) ||
      !auth_.token_owner(header->substr(prefix.size()))) {
    return FakeResponse::problem(401, "auth.unauthenticated");
  }
  return std::nullopt;
}

FakeResponse UnregisteredDeviceRoutes::config(const CapturedRequest& request) const {
  if (auto refusal = refuse_token(request)) return *refusal;
  const nlohmann::json answer = {
      {"mode", "dms"}, {"suite", 16}, {"max_group_devices", 100}, {"required", false}};
  return FakeResponse::json(200, answer.dump());
}

FakeResponse UnregisteredDeviceRoutes::inbox(const CapturedRequest& request) const {
  if (auto refusal = refuse_token(request)) return *refusal;
  const nlohmann::json answer = {
      {"more", false}, {"welcomes", nlohmann::json::array()}, {"items", nlohmann::json::array()}};
  return FakeResponse::json(200, answer.dump());
}

// The handlers hold `routes` by reference, so it must outlive the server's use of them.
void install_unregistered_device_routes(FakeServer& server,
                                        const UnregisteredDeviceRoutes& routes) {
  server.route("GET", "v1/e2e/config",
               [&routes](const CapturedRequest& request) { return routes.config(request); });
  server.route("GET", "v1/e2e/inbox",
               [&routes](const CapturedRequest& request) { return routes.inbox(request); });
}

}  // namespace zelto::fake
