#pragma once
// The registry of staged files: what the page picked, dropped or handed over, kept under a
// random token until a send, photo or sticker command takes it out. Beside it, where each
// attachment was last saved. Memory only; any thread (each map is guarded by its own mutex,
// held for one map operation).
//
// For the commands that consume staged files: `take` (or `take_all`, for an album) removes
// the entry and hands over its name, size and source (the shared bytes or the path, read only
// when used); `get` reads one in place. The content type is `files_content_type_for_name` of
// the entry's name.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/base/error.hpp"
#include "core/base/uuid.hpp"
#include "core/transfer/staged_source.hpp"

namespace zelto::core::json {
class Writer;
}

namespace zelto::desktop {

// Bytes handed over by the page, or a local file left where it is; the uploads read the same
// type, so a staged file reaches them without a copy.
using core::StagedBytes;
using core::StagedSource;

struct StagedEntry {
  std::string name;
  StagedSource source;
  std::chrono::steady_clock::time_point staged_at;
  std::uint64_t size = 0;  // for a path, its size when it was staged
};

// What the page receives for a staged file.
struct StagedFile {
  core::Uuid token;
  std::string name;
  std::uint64_t size = 0;
  std::string content_type;
  bool preview = false;  // may be shown as a picture
};

// Keys in order: token, name, size, content_type, preview.
void write_json(core::json::Writer& writer, const StagedFile& file);

inline constexpr std::size_t staging_capacity = 50;
inline constexpr std::chrono::seconds staging_lifetime{3600};

class Staging {
 public:
  using Now = std::function<std::chrono::steady_clock::time_point()>;
  using Random = std::function<core::Uuid()>;

  // Null hooks: the monotonic clock and version 4 UUIDs from the system's random source.
  explicit Staging(Now now = nullptr, Random random = nullptr);

  // Drops entries an hour old or older, then stages under a new token; "file.too_many_staged"
  // when 50 are staged.
  core::Result<StagedFile, core::CoreError> add(StagedSource source, std::string name,
                                                std::uint64_t size);
  // Removes and returns the entry; "file.not_staged" for a token that is not staged.
  core::Result<StagedEntry, core::CoreError> take(const core::Uuid& token);
  // All or nothing, in the tokens' order: "file.not_staged" (and nothing taken) when one of
  // them is not staged. A token given twice yields its file once.
  core::Result<std::vector<StagedEntry>, core::CoreError> take_all(
      std::span<const core::Uuid> tokens);
  // A copy of the entry (sharing its bytes), left staged.
  std::optional<StagedEntry> get(const core::Uuid& token) const;

  // Where `file_save` last wrote the attachment.
  void record_saved(const core::Uuid& attachment, std::filesystem::path path);
  std::optional<std::filesystem::path> saved_path(const core::Uuid& attachment) const;

 private:
  Now now_;
  Random random_;
  mutable std::mutex staged_mutex_;
  std::map<core::Uuid, StagedEntry> staged_;
  mutable std::mutex saved_mutex_;
  std::map<core::Uuid, std::filesystem::path> saved_;
};

}  // namespace zelto::desktop
