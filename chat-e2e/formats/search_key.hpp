#pragma once
// The key of the local search over decrypted messages: a text folded so that variant forms of
// Arabic-script letters and digits, a few accented Latin letters, case, invisible marks, runs of
// blanks and Arabic articles compare equal. The query goes through the same function. Keys only
// agree between devices that use the same Unicode data, which Debian's ICU fixes here.

#include <string>
#include <string_view>

namespace zelto::chat_e2e {

std::string search_key_normalise(std::string_view text);

}  // namespace zelto::chat_e2e
