#pragma once
// The BIP-39 English word list, in its published order, which is also byte order. Built into
// the program from Debian's copy of the list, checked against the SHA-256 in
// scripts/bip39_english.sha256 (cmake/embed_word_list.cmake).

#include <array>
#include <cstddef>
#include <string_view>

namespace zelto::chat_e2e {

constexpr std::size_t bip39_word_count = 2048;

extern const std::array<std::string_view, bip39_word_count> bip39_english_words;

}  // namespace zelto::chat_e2e
