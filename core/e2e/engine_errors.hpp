#pragma once
// How the engine's two kinds of local failure reach the rest of the core: an error of the group
// encryption client and a failure of the account's local history both become one coded error.
// Only the four conditions the page acts on keep a code of their own; everything else is
// "e2e.local", with its detail in a warning and never in the error.

#include "chat-e2e/formats/e2e_error.hpp"
#include "core/base/error.hpp"
#include "core/e2e/history/history_errors.hpp"

namespace zelto::e2e {

inline constexpr std::string_view code_need_keys = "e2e.need_keys";
inline constexpr std::string_view code_key_changed = "e2e.key_changed";
inline constexpr std::string_view code_own_key_mismatch = "e2e.own_key_mismatch";
inline constexpr std::string_view code_group_mismatch = "e2e.group_mismatch";
inline constexpr std::string_view code_local = "e2e.local";
inline constexpr std::string_view code_unavailable = "e2e.unavailable";
inline constexpr std::string_view code_no_device = "e2e.no_device";
inline constexpr std::string_view code_not_ready = "e2e.not_ready";
// A message or a start that the chat's rules do not allow this person.
inline constexpr std::string_view code_not_allowed = "e2e.not_allowed";

// Never fails; logs the fixed sentence of the two mismatch kinds and, for every kind without a
// code of its own, the warning "e2e" with the error's text.
core::CoreError e2e_error_to_core(const chat_e2e::E2eError& error);

}  // namespace zelto::e2e
