# Writes the BIP-39 English word list into a C++ source, after checking the list file against
# the SHA-256 the repository records for it: the recovery words of every device must come from
# the very same list.
# Usage: cmake -DLIST=<english.txt> -DCHECKSUM=<sha256 file> -DOUT=<.cpp> -P embed_word_list.cmake
cmake_minimum_required(VERSION 3.25)
file(STRINGS "${CHECKSUM}" recorded LIMIT_COUNT 1)
string(REGEX MATCH "^[0-9a-f]+" expected "${recorded}")
file(SHA256 "${LIST}" actual)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "${LIST} has SHA-256 ${actual}, not the ${expected} that ${CHECKSUM} "
                      "records: not the BIP-39 English word list (run scripts/setup)")
endif()
file(STRINGS "${LIST}" words)
list(LENGTH words count)
if(NOT count EQUAL 2048)
  message(FATAL_ERROR "${LIST} holds ${count} words, not 2048")
endif()
set(body)
foreach(word IN LISTS words)
  if(NOT word MATCHES "^[a-z]+$")
    message(FATAL_ERROR "${LIST} holds a word that is not lower-case ASCII letters")
  endif()
  string(APPEND body "    \"${word}\",\n")
endforeach()
file(WRITE "${OUT}.part" "// Made by cmake/embed_word_list.cmake from ${LIST}.
#include \"chat-e2e/recovery/word_list.hpp\"

namespace zelto::chat_e2e {

const std::array<std::string_view, bip39_word_count> bip39_english_words = {
${body}};

}  // namespace zelto::chat_e2e
")
file(RENAME "${OUT}.part" "${OUT}")
