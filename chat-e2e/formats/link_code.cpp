/*
 * Makes a fresh link code and reduces a typed one to its bare digits. Both paths gather characters
 * in a wiping vector and hand them over as a SecretString. Both devices normalise the code before
 * the key exchange, so spacing or hyphens typed on one side do not change the password.
 */
#include "chat-e2e/formats/link_code.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <string>

#include "base/wiping_allocator.hpp"

namespace zelto::chat_e2e {
namespace {

// 250 is the largest multiple of 10 a byte holds: bytes from it up would favour 0 to 5.
constexpr std::uint8_t first_rejected_byte = 250;

E2eError not_a_code() {
  return E2eError::link_failure("a link code is " + std::to_string(link_code_digits) + " digits");
}

base::SecretString as_text(const base::WipingVector<char>& digits) {
  return base::SecretString(std::string_view(digits.data(), digits.size()));
}

}  // namespace

E2eResult<base::SecretString> link_code_new(base::RandomSource& random) {
  base::WipingVector<char> digits;
  digits.reserve(link_code_digits);
  // A rejected byte adds no digit, so more than six may be drawn: 137 gives '7', 252 gives
  // nothing.
  while (digits.size() < link_code_digits) {
    std::uint8_t byte = 0;
    if (auto drawn = random.fill_or_fail({&byte, 1}); !drawn) {
      return fail(E2eError::no_randomness(std::move(drawn).error()));
    }
    if (byte >= first_rejected_byte) continue;
    digits.push_back(static_cast<char>('0' + byte % 10));
  }
  return as_text(digits);
}

E2eResult<base::SecretString> link_code_normalise(std::string_view typed) {
  base::WipingVector<char> kept;
  // What is kept never outgrows the input, so the vector does not reallocate while it fills.
  kept.reserve(typed.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(typed.data());
  const auto length = static_cast<std::int64_t>(typed.size());
  std::int64_t at = 0;
  while (at < length) {
    const std::int64_t start = at;
    UChar32 c = 0;
    // Moves `at` past one whole character, so a multi-byte space is skipped entire; "12 34-56"
    // leaves "123456".
    U8_NEXT(bytes, at, length, c);
    // A malformed sequence is kept: it is no digit, so the code fails.
    if (c >= 0 && (c == '-' || u_isUWhiteSpace(c))) continue;
    kept.insert(kept.end(), typed.begin() + start, typed.begin() + at);
  }
  // This counts bytes, not characters: three two-byte letters pass it and fail the digit test
  // below.
  if (kept.size() != link_code_digits) return fail(not_a_code());
  for (const char c : kept) {
    if (c < '0' || c > '9') return fail(not_a_code());
  }
  return as_text(kept);
}

}  // namespace zelto::chat_e2e
