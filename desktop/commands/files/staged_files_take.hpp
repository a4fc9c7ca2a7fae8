#pragma once
// What the file sends need of the staging: the staged files taken out by their tokens, as plain
// values (bytes or a path, and the staged name). The staging (desktop/files/) provides these.

#include <optional>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/chat/files/send_checks.hpp"

namespace zelto::desktop {

class Staging;

// Takes the staged file out; none for an unknown or used token.
std::optional<chat::FileToSend> staging_take(Staging& staging, const core::Uuid& token);

// Under one hold of the staging: none (and nothing taken) when any token is unknown; otherwise
// every file in the order of the tokens, a repeated token yielding its file once.
std::optional<std::vector<chat::FileToSend>> staging_take_all(
    Staging& staging, const std::vector<core::Uuid>& tokens);

}  // namespace zelto::desktop
