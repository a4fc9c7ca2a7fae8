#pragma once
// A failure of SQLite (SQLCipher) as a value: its extended result code and its text.

#include <string>

#include "base/result.hpp"

namespace zelto::base::sqlite {

struct Error {
  int code = 0;  // the extended result code
  std::string message;
  // The primary result code (SQLITE_NOTADB, SQLITE_CORRUPT...).
  int primary() const { return code & 0xff; }
};

template <class T>
using SqlResult = Result<T, Error>;

// Result codes the callers sort failures by, mirroring the C constants.
inline constexpr int code_error = 1;
inline constexpr int code_corrupt = 11;
inline constexpr int code_cantopen = 14;
inline constexpr int code_notadb = 26;

}  // namespace zelto::base::sqlite
