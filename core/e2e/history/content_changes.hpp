#pragma once
// The changes a reaction, a vote or a link preview make to a stored body. Each answers whether
// it changed anything; with no effect the body is left exactly as it was. Whether the change is
// allowed at all was decided before, by the payload policy.

#include <cstdint>
#include <span>
#include <string_view>

#include "core/base/uuid.hpp"
#include "core/store/stored_content.hpp"

namespace zelto::e2e {

// `on`: the user's reaction with `emoji` is added, at the end of its entry's users, or of the
// reactions in a new entry; else every occurrence of the user is taken out of the entry, and an
// entry left without users goes.
bool content_apply_reaction(core::Content& content, std::string_view emoji, bool on,
                            const core::Uuid& user);

// The user's vote becomes `choices`, kept in the order in which users first voted; no choices
// take the vote back.
bool poll_apply_vote(core::StoredPoll& poll, const core::Uuid& user,
                     std::span<const std::uint8_t> choices);

// Attaches the preview only to a body without a preview, files or poll whose text's first link
// is the preview's url, byte for byte.
bool content_attach_preview(core::Content& content, core::StoredPreview preview);

}  // namespace zelto::e2e
