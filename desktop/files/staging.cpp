/*
 * Keeps staged files in a map from token to entry, and saved locations in a second map with its
 * own lock. `add` creates an entry and returns its description with the token; `take` and
 * `take_all` move entries out, so a token works once, while `get` leaves the entry in place.
 * Expired entries are removed only by `add`, so an old one can still be taken until the next file
 * is staged.
 */
#include "desktop/files/staging.hpp"

#include <utility>

#include "base/random.hpp"
#include "core/base/error_codes.hpp"
#include "core/json/json_writer.hpp"
#include "desktop/files/content_types.hpp"

namespace zelto::desktop {
namespace {

core::Uuid random_token() {
  core::Uuid::Bytes bytes;
  base::SystemRandom().fill(bytes);
  return core::Uuid::v4_from_random(bytes);
}

// Only the picture types the page shows inline, within their cap.
bool previewable(const std::string& content_type, std::uint64_t size) {
  if (!content_type.starts_with("image/")) return false;
  const auto cap = files_inline_type(content_type);
  // A type without an inline cap gets no preview, whatever its size.
  return cap && size <= *cap;
}

}  // namespace

void write_json(core::json::Writer& writer, const StagedFile& file) {
  writer.begin_object();
  writer.field("token", file.token);
  writer.field("name", std::string_view(file.name));
  writer.field("size", file.size);
  writer.field("content_type", std::string_view(file.content_type));
  writer.field("preview", file.preview);
  writer.end_object();
}

// An empty std::function tests false, and the default is used in its place.
Staging::Staging(Now now, Random random)
    : now_(now ? std::move(now) : Now([] { return std::chrono::steady_clock::now(); })),
      random_(random ? std::move(random) : Random(random_token)) {}

core::Result<StagedFile, core::CoreError> Staging::add(StagedSource source, std::string name,
                                                       std::uint64_t size) {
  // The clock and random hooks run under this lock, which is not recursive, so they must not call
  // back into the staged-file methods.
  std::lock_guard lock(staged_mutex_);
  const auto now = now_();
  // Runs before the capacity test so that expired entries do not block new ones: with 50 staged
  // and one exactly 3600 seconds old, that one goes and the new file fits.
  std::erase_if(staged_,
                [&](const auto& item) { return now - item.second.staged_at >= staging_lifetime; });
  if (staged_.size() >= staging_capacity) {
    return core::fail(core::CoreError::api_local(core::codes::file_too_many_staged));
  }
  // Draws again while the token is in use, so a staged entry is not displaced.
  core::Uuid token = random_();
  while (staged_.contains(token)) token = random_();
  // The name is copied here because the original is moved into the map entry below.
  StagedFile file{token, name, size, files_content_type_for_name(name), false};
  file.preview = previewable(file.content_type, size);
  staged_.emplace(token, StagedEntry{std::move(name), std::move(source), now, size});
  return file;
}

core::Result<StagedEntry, core::CoreError> Staging::take(const core::Uuid& token) {
  std::lock_guard lock(staged_mutex_);
  // Finding and removing are one step under the lock, so two threads with the same token cannot
  // both get the file.
  auto node = staged_.extract(token);
  if (node.empty()) return core::fail(core::CoreError::api_local(core::codes::file_not_staged));
  return std::move(node.mapped());
}

core::Result<std::vector<StagedEntry>, core::CoreError> Staging::take_all(
    std::span<const core::Uuid> tokens) {
  std::lock_guard lock(staged_mutex_);
  // All tokens are checked before any is extracted, under the same lock, which is what makes the
  // call all or nothing.
  for (const core::Uuid& token : tokens) {
    if (!staged_.contains(token)) {
      return core::fail(core::CoreError::api_local(core::codes::file_not_staged));
    }
  }
  std::vector<StagedEntry> taken;
  for (const core::Uuid& token : tokens) {
    // A token named twice yields its file once: the second take finds nothing and is skipped.
    auto node = staged_.extract(token);
    if (!node.empty()) taken.push_back(std::move(node.mapped()));
  }
  return taken;
}

std::optional<StagedEntry> Staging::get(const core::Uuid& token) const {
  std::lock_guard lock(staged_mutex_);
  auto found = staged_.find(token);
  if (found == staged_.end()) return std::nullopt;
  // Copied while the lock is held, so the result stays valid if the entry is then taken.
  return found->second;
}

void Staging::record_saved(const core::Uuid& attachment, std::filesystem::path path) {
  std::lock_guard lock(saved_mutex_);
  // A later save of the same attachment replaces the earlier path.
  saved_.insert_or_assign(attachment, std::move(path));
}

std::optional<std::filesystem::path> Staging::saved_path(const core::Uuid& attachment) const {
  std::lock_guard lock(saved_mutex_);
  auto found = saved_.find(attachment);
  if (found == saved_.end()) return std::nullopt;
  return found->second;
}

}  // namespace zelto::desktop
