#pragma once
// The six-digit link code that a person carries from the new device's screen to the old one: the
// SPAKE2 password of the link, its six ASCII digit bytes and nothing else.

#include <cstddef>
#include <string_view>

#include "base/random.hpp"
#include "base/secret.hpp"
#include "chat-e2e/formats/e2e_result.hpp"

namespace zelto::chat_e2e {

constexpr std::size_t link_code_digits = 6;

// Six digits, each equally likely: a byte of 250 or more is drawn again, any other gives its
// value modulo 10. A failing source gives the storage error "no randomness: …" and the digits
// drawn so far are wiped.
E2eResult<base::SecretString> link_code_new(base::RandomSource& random);

// The six ASCII digits of a typed code, skipping every Unicode White_Space character and '-';
// anything else (another count, a letter, digits of other scripts) is the link error
// "a link code is 6 digits". The working copy is wiped either way.
E2eResult<base::SecretString> link_code_normalise(std::string_view typed);

}  // namespace zelto::chat_e2e
