// The event names the call window's shell sends: the call events pass, anything else that the
// page's listeners could not name is refused before it is sent.

#include <gtest/gtest.h>

#include <string_view>

#include "desktop/window/call_window_host.hpp"

namespace zelto::desktop {
namespace {

TEST(CallWindowEventName, takes_letters_digits_and_the_separators_only) {
  for (std::string_view name :
       {"qz://call-open", "qz://call-expand", "qz://call-mini", "qz://call-close", "a_b:c/d-e9"}) {
    EXPECT_TRUE(event_name_valid(name)) << name;
  }
  for (std::string_view name : {"", "qz://call open", "qz://call-open\n", "qz://call.open",
                                "qz://call-\xc3\xa9", "qz://call-open?x"}) {
    EXPECT_FALSE(event_name_valid(name)) << name;
  }
}

}  // namespace
}  // namespace zelto::desktop
