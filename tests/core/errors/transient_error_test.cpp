// Which failures pass, so that the outbox and the uploads try again after them.

#include "core/base/transient_error.hpp"

#include <optional>

#include <gtest/gtest.h>

namespace zelto::core {
namespace {

TEST(IsTransient, no_connection_time_outs_rate_limits_and_server_faults_pass) {
  const struct {
    CoreError error;
    bool transient;
  } cases[] = {
      {CoreError::offline(), true},
      {CoreError::timeout(), true},
      {err_from_code("network.offline"), true},
      {err_from_code("network.timeout"), true},
      {CoreError::api("rate_limited", "r1", 429), true},
      {CoreError::api("server.error", std::nullopt, 500), true},
      {CoreError::api("server.bad_gateway", std::nullopt, 502), true},
      {CoreError::api("server.unavailable", std::nullopt, 503), true},
      {CoreError::tls(), false},
      {CoreError::api("validation.invalid", "r2", 400), false},
      {CoreError::api("conversation.forbidden", "r3", 403), false},
      {CoreError::wrong_state(), false},
      {CoreError::protocol("bad answer"), false},
      {CoreError::storage("disk"), false},
      {CoreError::api_local("sticker.resend"), false},
      {err_from_code("e2e.unavailable"), false},
      // The server's slow mode is answered with a wait the person has to see, never retried.
      {CoreError::api("conversation.slow_mode", "r4", 429), false},
      {CoreError::api("conversation.slow_mode", "r5", 503), false},
      {CoreError::api("conversation.slow_mode", "r6", 400), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_transient(c.error), c.transient) << err_code(c.error);
  }
}

}  // namespace
}  // namespace zelto::core
