#pragma once
// The unsent text of a composer kept on the server: a chat's draft, or one thread's draft of it.
// A draft with content never leaves the client for an encrypted chat or a direct chat that is not
// encrypted; clearing a draft always does. The save started last wins, whatever order the
// answers come back in.

#include <boost/asio/awaitable.hpp>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/chat/actions/draft_request.hpp"

namespace zelto::chat {

class CoreClient;

// PUT v1/conversations/{id}/draft (204: no draft). The answer becomes the row's draft (emitting
// `conversation` when it differs) or the open thread's, unless another save or a draft from
// elsewhere of the same draft started since. Answers nothing, also when it sends nothing; when it
// cannot be told whether a draft with content may leave the client, that failure is answered
// and nothing is sent.
boost::asio::awaitable<core::CoreResult<void>> chat_save_draft(CoreClient& client,
                                                               core::Uuid conversation_id,
                                                               DraftRequest draft);

}  // namespace zelto::chat
