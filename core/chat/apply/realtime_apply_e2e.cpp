// Server events of the encryption service (work for the engine, another computer of the
// account) and the scan result of an attachment.

#include <functional>
#include <optional>
#include <utility>

#include "core/chat/apply/realtime_apply_branches.hpp"
#include "core/session/account_session.hpp"
#include "core/store/file_cache.hpp"

namespace zelto::chat::realtime {

namespace {

bool withdrawn(core::AttachmentStatus status) {
  return status == core::AttachmentStatus::infected || status == core::AttachmentStatus::rejected ||
         status == core::AttachmentStatus::deleted;
}

// Replaces every copy of the attachment the message carries; false when it carries none.
bool replace_attachment(core::Message& message, const core::Attachment& attachment) {
  bool found = false;
  if (message.attachment && message.attachment->id == attachment.id) {
    message.attachment = attachment;
    found = true;
  }
  for (core::Attachment& item : message.attachments) {
    if (item.id == attachment.id) {
      item = attachment;
      found = true;
    }
  }
  return found;
}

// One message per chat carries a given attachment; the first found in seq order is patched.
void patch_messages(CoreClient& client, ChatState& state, const core::Attachment& attachment) {
  for (auto& [conversation_id, timeline] : state.timelines) {
    for (auto& [seq, message] : timeline.messages) {
      if (!replace_attachment(message, attachment)) continue;
      chat_emit_client_event(client, Timelines::changed(conversation_id, timeline, {message}));
      break;
    }
  }
  for (auto& [conversation_id, row] : state.list.conversations) {
    if (row.last_message && replace_attachment(*row.last_message, attachment)) {
      chat_emit_client_event(client, events::Conversation{row});
    }
  }
}

// The withdrawn file leaves memory, a running download and the file cache.
Branch drop_file(Client client, Uuid attachment_id) {
  FilePort& files = *client->ports().files;
  files.drop_file_bytes(UuidSet{attachment_id});
  files.stop_download(*client, attachment_id);

  const std::optional<core::Me> me = co_await core::session_current_me(client->session());
  const std::optional<core::FileCache> cache = core::file_cache_from_config(client->config());
  if (!me || !cache) co_return;
  const Uuid user = me->id;
  std::function<void()> job = [&cache, user, attachment_id] {
    core::cache_remove_attachment(*cache, user, attachment_id);
  };
  co_await client->session().run_blocking(std::move(job));
  client->sink().notify_on_client_event(events::Cached{{attachment_id}, false});
}

}  // namespace

Branch apply(Client client, core::E2eItemData data) {
  E2ePort& e2e = *client->ports().e2e;
  if (data.conversation_id && data.seq) {
    const std::optional<bool> seen = e2e.seq_seen(*client, *data.conversation_id, *data.seq);
    if (seen && *seen) co_return;
  }
  auto syncing = e2e.sync(*client);
  co_await std::move(syncing);
}

Branch apply(Client client, core::E2eKeyPackagesLow) {
  auto topping_up = client->ports().e2e->top_up_key_packages(*client);
  co_await std::move(topping_up);
}

Branch apply(Client client, core::E2eDeviceRemoved) {
  auto tidying = client->ports().e2e->put_chats_in_order(*client);
  co_await std::move(tidying);
}

Branch apply(Client client, core::E2eDeviceData data) {
  if (!data.device_id) co_return;
  auto asking = client->ports().e2e->this_device(*client);
  const std::optional<Uuid> mine = co_await std::move(asking);
  // Before the engine has an identity nothing tells this device from another.
  if (mine && *mine != *data.device_id) {
    chat_emit_client_event(*client, events::ComputerAdded{*data.device_id});
  }
}

Branch apply(Client client, core::AttachmentUpdated event) {
  const core::Attachment& attachment = event.attachment;
  if (withdrawn(attachment.status)) {
    auto dropping = drop_file(client, attachment.id);
    co_await std::move(dropping);
  }
  client->chat().with([&](ChatState& state) { patch_messages(*client, state, attachment); });
}

}  // namespace zelto::chat::realtime
