#pragma once
// One branch of the realtime event application per kind of server event, grouped in files by
// what they touch. Each takes the client's own reference and the event's data by value, never
// fails, and holds the core lock only for short sections that patch the state and emit.

#include <boost/asio/awaitable.hpp>
#include <memory>
#include <string_view>

#include "core/chat/client/core_client.hpp"
#include "core/events/server_event.hpp"

namespace zelto::chat::realtime {

using Client = std::shared_ptr<CoreClient>;
using Branch = boost::asio::awaitable<void>;

inline constexpr std::string_view log_target = "chat";

// Logs `failure_text` with the error's code when `outcome` failed.
void log_failure(const core::CoreResult<void>& outcome, std::string_view failure_text);

// Messages and the history around them.
Branch apply(Client client, core::MessageCreated event);
Branch apply(Client client, core::MessageUpdated event);
Branch apply(Client client, core::MessagesHiddenData data);
Branch apply(Client client, core::ConversationClearedData data);

// Conversation rows, drafts, threads, scheduled messages and typing.
Branch apply(Client client, core::ConversationUpdatedData data);
Branch apply(Client client, core::ConversationReadData data);
Branch apply(Client client, core::SettingsData data);
Branch apply(Client client, core::DraftData data);
Branch apply(Client client, core::ThreadReadData data);
Branch apply(Client client, core::ThreadFollowData data);
Branch apply(Client client, core::ScheduledUpdated event);
Branch apply(Client client, core::TypingData data);

// People, policy and the account's lists.
Branch apply(Client client, core::PresenceData data);
Branch apply(Client client, core::UserUpdated event);
Branch apply(Client client, core::UsernameChange data);
Branch apply(Client client, core::PolicyUpdated event);
Branch apply(Client client, core::LimitsUpdate data);
Branch apply(Client client, core::FoldersData data);
Branch apply(Client client, core::StickersChanged event);
Branch apply(Client client, core::ContactsUpdated event);
Branch apply(Client client, core::BlocksUpdated event);
Branch apply(Client client, core::SpaceData data);

// Calls.
Branch apply(Client client, core::CallIncoming event);
Branch apply(Client client, core::CallUpdatedData data);
Branch apply(Client client, core::CallEnded event);
Branch apply(Client client, core::GroupCallStarted event);
Branch apply(Client client, core::GroupCallUpdated event);
Branch apply(Client client, core::GroupCallEnded event);

// The encryption service's notices and attachments' scan results.
Branch apply(Client client, core::E2eItemData data);
Branch apply(Client client, core::E2eKeyPackagesLow event);
Branch apply(Client client, core::E2eDeviceRemoved event);
Branch apply(Client client, core::E2eDeviceData data);
Branch apply(Client client, core::AttachmentUpdated event);

// The connection handles the hello; unknown types are skipped.
Branch apply(Client client, core::Hello data);
Branch apply(Client client, core::UnknownEvent event);

}  // namespace zelto::chat::realtime
