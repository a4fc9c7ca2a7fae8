#pragma once
// How a stored message of an encrypted chat is shown in the server's message records: the
// skeleton of a message that exists only here (a local search hit), and the records built from
// its stored content (poll, link preview, files, reactions).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/records/message.hpp"
#include "core/store/stored_content.hpp"
#include "core/store/stored_history.hpp"

namespace zelto::core {

// UTC, whole seconds, then the fraction only when there is one, without trailing zeros; -1 is
// 1969-12-31T23:59:59.999Z. Empty outside the years 0000 to 9999.
std::string rfc3339_from_ms(std::int64_t ms);

// Each option lists the voters whose choices hold its index, in the order of the votes;
// `my_choices` are the viewer's first vote as stored.
Poll stored_poll_to_poll(const StoredPoll& poll, std::string_view question, const Uuid& viewer);

LinkPreview stored_preview_to_link_preview(const StoredPreview& preview, const Uuid& message_id);

// One ready, encrypted attachment per file, in order, all of the one kind the voice flag gives.
std::vector<Attachment> stored_files_to_attachments(std::span<const StoredFile> files, bool voice,
                                                    const std::string& created_at);

std::vector<Reaction> stored_reactions_to_reactions(std::span<const ReactionEntry> reactions);

// A message of kind encrypted with the row's ids, position, sender and time and nothing else;
// none when the sender identity does not read. Its content is filled by looking the row up
// again (`store_apply_local_content`).
std::optional<Message> store_row_to_message(const StoredMessage& row);

}  // namespace zelto::core
