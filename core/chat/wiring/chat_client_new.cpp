/*
 * Assembles the ports of a core client and creates it, handing it back with the file memory its
 * transfers work on. The ports made here are new on each call, so two clients share none of them;
 * only the end-to-end engine comes from the caller.
 */
#include "core/chat/wiring/chat_client_new.hpp"

#include <utility>

#include "core/chat/deletion/deletion_history.hpp"
#include "core/chat/files/file_transfers.hpp"
#include "core/chat/safety/people_lists_refresh.hpp"
#include "core/chat/scheduled/scheduled_lists.hpp"
#include "core/chat/spaces/large_chat_members.hpp"
#include "core/chat/stickers/sticker_lists.hpp"

namespace zelto::chat {

core::CoreResult<NewChatClient> chat_client_new(core::CoreConfig config,
                                                std::shared_ptr<core::AccountSession> session,
                                                std::shared_ptr<ClientEventSink> sink,
                                                PortsAbove above) {
  // This one object has two holders: FileTransfers gets a copy of the pointer and the caller gets
  // the pointer itself. A second FileMemory in the result would know nothing of the client's
  // downloads.
  auto files = std::make_shared<FileMemory>();
  ChatPorts ports;
  ports.e2e = std::move(above.e2e);
  ports.files = std::make_shared<FileTransfers>(files);
  ports.history = std::make_shared<DeletionHistory>();
  ports.stickers = std::make_shared<StickerLists>();
  ports.people_lists = std::make_shared<SafetyLists>();
  ports.large_chat_members = std::make_shared<LargeChatMemberLists>();
  ports.scheduled = std::make_shared<ScheduledLists>();
  auto client =
      CoreClient::create(std::move(config), std::move(session), std::move(sink), std::move(ports));
  if (!client) return core::fail(std::move(client).error());
  return NewChatClient{std::move(client).value(), std::move(files)};
}

}  // namespace zelto::chat
