#pragma once
// The one way an encrypted database is opened, for the local store and the group encryption
// client alike: the connection, the check that SQLCipher is what runs (the system's plain SQLite
// would ignore the key and write the file in the clear), the raw key, and the key's proof.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "base/sqlite.hpp"

namespace zelto::base::sqlite {

inline constexpr std::size_t sqlcipher_key_bytes = 32;

// Opens the database at `path` with its raw key and proves the key by reading the schema. The
// busy timeout is set before the proof, so a lock another connection holds is waited for rather
// than taken for a wrong key. A file of another key, or no database at all, fails the proof with
// `code_notadb` (SQLCipher cannot tell the two apart); what that means is the caller's to say.
SqlResult<Db> sqlcipher_open(const std::filesystem::path& path,
                             std::span<const std::uint8_t, sqlcipher_key_bytes> raw_key,
                             Db::Create create, int busy_timeout_ms);

}  // namespace zelto::base::sqlite
