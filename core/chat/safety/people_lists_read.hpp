#pragma once
// Reading the server's contact and block lists: the same keys as the page form, the person in the
// server's form of a user.

#include "core/chat/client/people_lists.hpp"
#include "core/json/json_reader.hpp"

namespace zelto::chat {

// "added" or "chat", byte for byte.
core::json::Status read_json(core::json::Reader& reader, ContactSource& source);
core::json::Status read_json(core::json::Reader& reader, Contact& contact);
core::json::Status read_json(core::json::Reader& reader, BlockedPerson& person);

}  // namespace zelto::chat
