#pragma once
// A typed one-time code cleaned before it is sent: white space goes, Arabic-Indic digits of
// both forms become ASCII digits, everything else stays for the server to judge.

#include <string>
#include <string_view>

namespace zelto::core {

std::string totp_code_normalise(std::string_view code);

}  // namespace zelto::core
