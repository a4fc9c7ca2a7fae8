#pragma once
// Whether each port a client holds is the chat libraries' own implementation: what a client
// built the way the program builds it holds, beside the end-to-end port given from above.

#include <gtest/gtest.h>

#include "core/chat/client/chat_ports.hpp"
#include "core/chat/deletion/deletion_history.hpp"
#include "core/chat/files/file_transfers.hpp"
#include "core/chat/safety/people_lists_refresh.hpp"
#include "core/chat/scheduled/scheduled_lists.hpp"
#include "core/chat/spaces/large_chat_members.hpp"
#include "core/chat/stickers/sticker_lists.hpp"

namespace zelto::chat::testing {

inline void expect_chat_library_ports(const ChatPorts& ports) {
  EXPECT_NE(dynamic_cast<FileTransfers*>(ports.files.get()), nullptr) << "files";
  EXPECT_NE(dynamic_cast<DeletionHistory*>(ports.history.get()), nullptr) << "history";
  EXPECT_NE(dynamic_cast<StickerLists*>(ports.stickers.get()), nullptr) << "stickers";
  EXPECT_NE(dynamic_cast<SafetyLists*>(ports.people_lists.get()), nullptr) << "people_lists";
  EXPECT_NE(dynamic_cast<LargeChatMemberLists*>(ports.large_chat_members.get()), nullptr)
      << "large_chat_members";
  EXPECT_NE(dynamic_cast<ScheduledLists*>(ports.scheduled.get()), nullptr) << "scheduled";
}

}  // namespace zelto::chat::testing
