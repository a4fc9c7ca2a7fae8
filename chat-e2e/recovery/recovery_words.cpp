/*
 * Turns a recovery secret into twelve words and back through a 17-byte bit string, which holds the
 * secret followed by its checksum. Making cuts the string into 11-bit indexes; parsing looks up
 * each typed word, puts the indexes back and recomputes the checksum before it gives out a secret.
 * The buffers that hold the bits, indexes or phrase are wiped on the way out.
 */
#include "chat-e2e/recovery/recovery_words.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "base/sha256.hpp"
#include "base/wipe.hpp"
#include "chat-e2e/recovery/typed_phrase.hpp"
#include "chat-e2e/recovery/word_list.hpp"

namespace zelto::chat_e2e {
namespace {

constexpr std::size_t bits_per_word = 11;
// 128 bits of secret and 4 of checksum, in 17 bytes.
using PhraseBits = std::array<std::uint8_t, recovery_secret_bytes + 1>;
using WordIndexes = std::array<std::uint16_t, recovery_word_count>;

std::uint8_t checksum_nibble(crypto::BytesView secret) {
  base::Sha256Digest digest = base::sha256(secret);
  base::WipeOnExit wipe_digest(digest);
  // The four bits stay in the upper half of the byte, where they follow the secret's last bit: a
  // digest starting with 0xB7 gives 0xB0.
  return static_cast<std::uint8_t>(digest[0] & 0xF0);
}

std::uint16_t index_at(const PhraseBits& bits, std::size_t word) {
  std::uint16_t index = 0;
  // Bits count from the top of byte 0. Word 1 covers bits 11 to 21: the low five bits of byte 1,
  // then the top six of byte 2.
  for (std::size_t bit = word * bits_per_word; bit < (word + 1) * bits_per_word; ++bit) {
    index = static_cast<std::uint16_t>(index << 1 | (bits[bit / 8] >> (7 - bit % 8) & 1));
  }
  return index;
}

// The reverse of index_at(). It only sets bits and never clears them, so the array must start
// zeroed.
void put_index(PhraseBits& bits, std::size_t word, std::uint16_t index) {
  for (std::size_t i = 0; i < bits_per_word; ++i) {
    const std::size_t bit = word * bits_per_word + i;
    if (index >> (bits_per_word - 1 - i) & 1) {
      bits[bit / 8] = static_cast<std::uint8_t>(bits[bit / 8] | 0x80 >> bit % 8);
    }
  }
}

E2eError not_a_recovery_key(std::string fault) {
  return E2eError::recovery_failure("not a recovery key: " + fault);
}

}  // namespace

base::SecretString recovery_words_make(const RecoverySecret& secret) {
  PhraseBits bits{};
  base::WipeOnExit wipe_bits(bits);
  std::copy(secret.bytes().begin(), secret.bytes().end(), bits.begin());
  bits[recovery_secret_bytes] = checksum_nibble(secret.bytes());
  base::WipingVector<char> phrase;
  for (std::size_t word = 0; word < recovery_word_count; ++word) {
    if (word > 0) phrase.push_back(' ');
    const std::string_view text = bip39_english_words[index_at(bits, word)];
    phrase.insert(phrase.end(), text.begin(), text.end());
  }
  return base::SecretString(std::string_view(phrase.data(), phrase.size()));
}

E2eResult<RecoverySecret> recovery_words_parse(std::string_view typed) {
  const TypedPhrase phrase = typed_phrase_normalise(typed);
  if (phrase.word_count != recovery_word_count) {
    return fail(E2eError::recovery_failure("a recovery key is 12 words"));
  }
  const std::string_view text(phrase.text.data(), phrase.text.size());
  WordIndexes indexes{};
  base::WipeOnExit wipe_indexes(indexes);
  std::size_t from = 0;
  for (std::size_t word = 0; word < recovery_word_count; ++word) {
    // No space follows the last word, so find() gives npos and the minimum turns that into the end
    // of the text.
    const std::size_t space = std::min(text.find(' ', from), text.size());
    const std::string_view typed_word = text.substr(from, space - from);
    from = space + 1;
    const auto found =
        std::lower_bound(bip39_english_words.begin(), bip39_english_words.end(), typed_word);
    if (found == bip39_english_words.end() || *found != typed_word) {
      return fail(not_a_recovery_key("word " + std::to_string(word) + " is not in the word list"));
    }
    indexes[word] = static_cast<std::uint16_t>(found - bip39_english_words.begin());
  }
  PhraseBits bits{};
  base::WipeOnExit wipe_bits(bits);
  for (std::size_t word = 0; word < recovery_word_count; ++word) {
    put_index(bits, word, indexes[word]);
  }
  const crypto::BytesView secret(bits.data(), recovery_secret_bytes);
  // Twelve indexes fill 132 of the 136 bits, so the low half of the last byte stays zero, as it
  // does in checksum_nibble(), and whole bytes can be compared.
  if (checksum_nibble(secret) != bits[recovery_secret_bytes]) {
    return fail(not_a_recovery_key("the checksum does not match"));
  }
  // The view is exactly 16 bytes long, so from_bytes() has a value here.
  return *RecoverySecret::from_bytes(secret);
}

}  // namespace zelto::chat_e2e
