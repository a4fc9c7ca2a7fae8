#pragma once
// The text of a JSON parser failure as it may go into a log and an error.

#include <string>
#include <string_view>

namespace zelto::core::json {

// The parser's own message (its exception id and what()) without the "last read" excerpt,
// which would copy document content (perhaps a token) into logs.
std::string parse_error_text(int id, std::string_view message);

}  // namespace zelto::core::json
