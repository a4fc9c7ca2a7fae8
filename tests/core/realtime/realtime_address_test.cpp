// The realtime socket's address: the API base with "v1/realtime" joined to its path, the
// WebSocket scheme, the one-time ticket form-encoded as the only query; and, once the socket is
// open, the ticket gone from it.

#include "core/net/realtime_address.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zelto::core {
namespace {

Url url(const char* text) { return *Url::parse(text); }

TEST(RealtimeAddress, carries_the_ticket_as_its_only_query_under_the_socket_scheme) {
  struct Case {
    const char* base;
    const char* ticket;
    const char* expected;
  };
  const Case cases[] = {
      {"https://chat.example.com/", "ticket 1+x",
       "wss://chat.example.com/v1/realtime?ticket=ticket+1%2Bx"},
      {"https://chat.example.com:8443/api/", "a/b=c&d",
       "wss://chat.example.com:8443/api/v1/realtime?ticket=a%2Fb%3Dc%26d"},
      {"http://127.0.0.1:8080/?old=1", "t", "ws://127.0.0.1:8080/v1/realtime?ticket=t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    EXPECT_EQ(realtime_socket_url(url(c.base), c.ticket).href(), c.expected);
  }
}

TEST(RealtimeAddress, a_spent_ticket_leaves_the_address) {
  Url address = realtime_socket_url(url("https://chat.example.com/api/"), "secret-ticket 7");
  realtime_drop_ticket(address);
  EXPECT_EQ(address.href(), "wss://chat.example.com/api/v1/realtime");
  EXPECT_FALSE(address.query().has_value());
  EXPECT_EQ(address.href().find("secret"), std::string::npos);

  Url without = url("wss://chat.example.com/v1/realtime");
  realtime_drop_ticket(without);
  EXPECT_EQ(without.href(), "wss://chat.example.com/v1/realtime");
}

}  // namespace
}  // namespace zelto::core
