#pragma once
// The reaction list of a message copy as it is the moment the person reacts, before the server
// has answered. A pure change of a value: no lock, no request, no event.

#include <string_view>

#include "core/base/uuid.hpp"
#include "core/records/message.hpp"

namespace zelto::chat {

// The entry whose emoji equals `emoji` byte for byte gains `user` (once) when `on`, or loses
// every occurrence of it when not; its count follows its ids and an entry left without ids goes.
// With no such entry, `on` appends {emoji, 1, [user]} and off changes nothing.
void reaction_apply_local(core::Message& message, std::string_view emoji, const core::Uuid& user,
                          bool on);

}  // namespace zelto::chat
