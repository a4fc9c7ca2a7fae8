/*
 * Answers a reset request by checking the account's password against the sign-in model, changing
 * nothing.
 */
#include "tests/fake_server/e2e_reset_routes.hpp"

#include <nlohmann/json.hpp>

namespace zelto::fake {

FakeResponse E2eResetRoutes::reset(const CapturedRequest& request) const {
  // With exceptions turned off, malformed JSON yields a discarded value, which is not an object
  // and so gets the same 400 as a missing password.
  const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.contains("password") || !body["password"].is_string()) {
    return FakeResponse::problem(400, "e2e.bad_request");
  }
  if (auto refusal = auth_.refuse_password(request, body["password"].get<std::string>())) {
    return *refusal;
  }
  return FakeResponse::empty(204);
}

void install_e2e_reset_routes(FakeServer& server, const E2eResetRoutes& routes) {
  server.route("POST", "v1/e2e/reset",
               [&routes](const CapturedRequest& request) { return routes.reset(request); });
}

}  // namespace zelto::fake
