#pragma once
// The list refresh that a message command hands to the message application: the whole list
// with the neighbours' follow-ups. Its failure is only logged there, so a change the server
// accepted is never reported as failed because the refresh after it failed.

#include "core/chat/list/list_refresh_hook.hpp"

namespace zelto::chat {

ChatListRefresh action_list_refresh();

}  // namespace zelto::chat
