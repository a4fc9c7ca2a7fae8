/*
 * Applies reactions, poll votes and link previews to message content in memory. Each function
 * returns true only if it changed something, so repeating the same change returns false and leaves
 * the content untouched.
 */
#include "core/e2e/history/content_changes.hpp"

#include <algorithm>

#include "core/linkpreview/first_link.hpp"

namespace zelto::e2e {

bool content_apply_reaction(core::Content& content, std::string_view emoji, bool on,
                            const core::Uuid& user) {
  auto& reactions = content.reactions;
  const auto entry = std::find_if(reactions.begin(), reactions.end(),
                                  [&](const core::ReactionEntry& e) { return e.emoji == emoji; });
  if (on) {
    if (entry == reactions.end()) {
      reactions.push_back(core::ReactionEntry{std::string(emoji), {user}});
      return true;
    }
    if (std::find(entry->users.begin(), entry->users.end(), user) != entry->users.end()) {
      return false;
    }
    entry->users.push_back(user);
    return true;
  }
  if (entry == reactions.end()) return false;
  if (std::erase(entry->users, user) == 0) return false;
  // Dropping the entry with its last user keeps an emoji with no users from staying in the list.
  if (entry->users.empty()) reactions.erase(entry);
  return true;
}

bool poll_apply_vote(core::StoredPoll& poll, const core::Uuid& user,
                     std::span<const std::uint8_t> choices) {
  auto& votes = poll.votes;
  const auto vote = std::find_if(votes.begin(), votes.end(),
                                 [&](const core::PollVote& v) { return v.user == user; });
  // Empty choices withdraw a vote, so with no earlier vote there is nothing to do.
  if (vote == votes.end()) {
    if (choices.empty()) return false;
    votes.push_back(core::PollVote{user, {choices.begin(), choices.end()}});
    return true;
  }
  if (choices.empty()) {
    votes.erase(vote);
    return true;
  }
  // The comparison depends on order: choices 2, 0 after a stored 0, 2 count as a change and
  // replace it.
  if (std::equal(vote->choices.begin(), vote->choices.end(), choices.begin(), choices.end())) {
    return false;
  }
  vote->choices.assign(choices.begin(), choices.end());
  return true;
}

bool content_attach_preview(core::Content& content, core::StoredPreview preview) {
  if (content.link_preview || !content.files.empty() || content.poll) return false;
  const auto link = linkpreview::linkpreview_first_link(content.text);
  // The preview must match the text's first link exactly, so one made for a link since edited away
  // is refused.
  if (!link || *link != preview.url) return false;
  content.link_preview = std::move(preview);
  return true;
}

}  // namespace zelto::e2e
