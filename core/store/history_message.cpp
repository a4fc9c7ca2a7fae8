/*
 * Turns stored history into the record types used for server messages, without touching the store.
 * store_row_to_message builds a bare message from a row; the other functions each convert one part
 * of the stored content, which the caller puts into the message. Sizes and counts are capped where
 * the record's type is narrower than the stored one, so large values do not turn negative or wrap.
 */
#include "core/store/history_message.hpp"

#include <algorithm>
#include <limits>

#include "base/hex.hpp"
#include "core/base/rfc3339.hpp"

namespace zelto::core {

namespace {

// Rounds towards negative infinity, so a time before the epoch never shows as later than it is.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  // C++ division cuts towards zero, so -1 / 1000 gives 0 with a remainder; the signs differ, and
  // the result is lowered to -1.
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

std::string rfc3339_from_ms(std::int64_t ms) {
  // 0000-01-01T00:00:00Z to 9999-12-31T23:59:59.999Z; checked first, so nothing below overflows.
  constexpr std::int64_t earliest_ms = -62'167'219'200'000;
  constexpr std::int64_t latest_ms = 253'402'300'799'999;
  // The empty string is the only sign of failure, so callers cannot tell a time out of range from
  // one that could not be written.
  if (ms < earliest_ms || ms > latest_ms) return std::string();
  const std::int64_t seconds = floor_div(ms, 1000);
  // Flooring keeps this between 0 and 999: for -1 ms the seconds are -1 and the rest is -1 + 1000
  // = 999.
  const auto millis = static_cast<std::uint32_t>(ms - seconds * 1000);
  Rfc3339Time time{seconds, millis * 1'000'000u, 0};
  return write_rfc3339(time).value_or(std::string());
}

Poll stored_poll_to_poll(const StoredPoll& poll, std::string_view question, const Uuid& viewer) {
  Poll out;
  out.question = std::string(question);
  out.multi = poll.multi;
  out.options.reserve(poll.options.size());
  for (std::size_t index = 0; index < poll.options.size(); ++index) {
    PollOption option{poll.options[index], {}};
    for (const PollVote& vote : poll.votes) {
      // A vote that repeats an index still adds its user once to that option. An index past the
      // last option shows up under no option, though the vote counts in the total below.
      if (std::ranges::find(vote.choices, index) != vote.choices.end()) {
        option.voters.push_back(vote.user);
      }
    }
    out.options.push_back(std::move(option));
  }
  const auto mine = std::ranges::find(poll.votes, viewer, &PollVote::user);
  if (mine != poll.votes.end()) out.my_choices = mine->choices;
  // Counts votes, not choices: two users picking three options each give 2. The cap comes before
  // the narrowing cast.
  out.voters = static_cast<std::uint32_t>(
      std::min<std::size_t>(poll.votes.size(), std::numeric_limits<std::uint32_t>::max()));
  return out;
}

LinkPreview stored_preview_to_link_preview(const StoredPreview& preview, const Uuid& message_id) {
  LinkPreview out;
  // The preview has no id of its own here and takes the message's.
  out.id = message_id;
  out.url = preview.url;
  out.site_name = preview.site_name;
  out.title = preview.title;
  out.description = preview.description;
  // Only the presence of an image is passed on, not the image itself.
  out.has_image = preview.image.has_value();
  if (preview.width) out.image_width = *preview.width;
  if (preview.height) out.image_height = *preview.height;
  return out;
}

std::vector<Attachment> stored_files_to_attachments(std::span<const StoredFile> files, bool voice,
                                                    const std::string& created_at) {
  static constexpr std::uint64_t int32_max = std::numeric_limits<std::int32_t>::max();
  // Compared while still unsigned: 3'000'000'000 becomes 2'147'483'647, where a plain cast would
  // give a negative number.
  const auto capped = [](std::uint64_t value) {
    return static_cast<std::int32_t>(std::min(value, int32_max));
  };
  std::vector<Attachment> out;
  out.reserve(files.size());
  for (const StoredFile& file : files) {
    Attachment a;
    a.id = file.upload;
    a.kind = voice ? AttachmentKind::voice : AttachmentKind::file;
    a.filename = file.name;
    a.content_type = file.mime;
    a.size_bytes = static_cast<std::int64_t>(
        std::min<std::uint64_t>(file.size, std::numeric_limits<std::int64_t>::max()));
    if (file.duration_ms) a.duration_ms = capped(*file.duration_ms);
    a.status = AttachmentStatus::ready;
    a.encrypted = true;
    a.sha256 = base::hex_lower(file.sha256);
    if (file.width) a.width = capped(*file.width);
    if (file.height) a.height = capped(*file.height);
    a.has_thumb = false;
    a.created_at = created_at;
    out.push_back(std::move(a));
  }
  return out;
}

std::vector<Reaction> stored_reactions_to_reactions(std::span<const ReactionEntry> reactions) {
  std::vector<Reaction> out;
  out.reserve(reactions.size());
  for (const ReactionEntry& entry : reactions) {
    // The count comes from the user list, so the two agree.
    out.push_back(
        Reaction{entry.emoji, static_cast<std::int64_t>(entry.users.size()), entry.users});
  }
  return out;
}

std::optional<Message> store_row_to_message(const StoredMessage& row) {
  const std::optional<Uuid> sender = store_sender_user(row.sender);
  if (!sender) return std::nullopt;
  Message message;
  message.id = row.id;
  message.conversation_id = row.conversation_id;
  message.seq = row.seq;
  message.rev = 0;
  message.sender_id = *sender;
  // This kind is what lets store_apply_local_content fill the message later; it returns early for
  // any other.
  message.kind = MessageKind::encrypted;
  message.created_at = rfc3339_from_ms(row.created_at_ms);
  return message;
}

}  // namespace zelto::core
