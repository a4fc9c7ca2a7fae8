#pragma once
// The local file operations that feed an upload, and the kept copy of a sent file. They block:
// callers run them on the runtime's blocking pool.

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/random.hpp"
#include "core/base/error.hpp"
#include "core/transfer/staged_source.hpp"

namespace zelto::core {

// The local refusal of a failed file operation: "file.missing", "file.no_access",
// "file.changed" (ended early) or "file.unreadable".
CoreError files_io_error(std::error_code error);

// The size to send; a path must name a regular file (links followed), else "file.not_a_file".
CoreResult<std::uint64_t> transfer_stat_file(const StagedSource& source);

// Exactly `length` bytes from `offset`; "file.changed" when the source no longer has them. A file
// is opened anew for every read.
CoreResult<std::string> transfer_read_chunk(const StagedSource& source, std::uint64_t offset,
                                            std::uint64_t length);

// Writes the bytes to a temporary sibling ("<target>.<uuid>.keep", mode 0600) and renames it onto
// the target; on failure the temporary file is removed and the target is untouched.
CoreResult<void> transfer_keep_copy(const StagedSource& source, const std::filesystem::path& target,
                                    base::RandomSource& random);

// The first half of a kept copy made before its target is known: the bytes into `temporary`,
// created new (mode 0600, never through a link); on failure it is removed. The caller renames it
// onto the target later, or removes it.
CoreResult<void> transfer_write_copy(const StagedSource& source,
                                     const std::filesystem::path& temporary);

}  // namespace zelto::core
