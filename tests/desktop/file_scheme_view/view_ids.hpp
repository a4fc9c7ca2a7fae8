#pragma once
// The account and attachments the real-view test of the local-file scheme shares between its
// server and its program.

#include <string_view>

namespace zelto::desktop::scheme_view {

inline constexpr std::string_view account_id = "a11ce000-0000-4000-8000-0000000000a1";
inline constexpr std::string_view login = "alice";
inline constexpr std::string_view password = "alice-password";
inline constexpr std::string_view video_id = "71de0000-0000-4000-8000-000000000001";
inline constexpr std::string_view voice_id = "71de0000-0000-4000-8000-000000000002";

}  // namespace zelto::desktop::scheme_view
