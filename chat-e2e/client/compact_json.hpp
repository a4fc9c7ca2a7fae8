#pragma once
// The few JSON texts the client writes into its own tables: compact, no blanks.

#include <string>
#include <string_view>
#include <vector>

namespace zelto::chat_e2e {

std::string json_string(std::string_view text);
std::string json_array(const std::vector<std::string>& texts);

}  // namespace zelto::chat_e2e
