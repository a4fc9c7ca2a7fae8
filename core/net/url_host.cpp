/*
 * Turns the host text of a URL into its normal written form, or gives nothing when it is not
 * valid. A host in brackets goes through the IPv6 reader and writer, and another host of a
 * non-special scheme is only checked and percent-encoded. The rest are percent-decoded, mapped to
 * ASCII and checked for forbidden bytes; if the last label is then a number, the host is read as
 * IPv4 and written as four decimal numbers. Each step relies on the one before it, so their order
 * matters. Only the IDNA handle is kept between calls.
 */
#include "core/net/url_host.hpp"

#include <unicode/uidna.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/ascii_case.hpp"
#include "base/utf8_valid.hpp"
#include "core/net/percent_encode.hpp"

namespace zelto::core {
namespace {

bool is_ascii_digit(char ch) { return ch >= '0' && ch <= '9'; }

bool is_forbidden_host_byte(unsigned char byte) {
  switch (byte) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

// This check comes after decoding, so a "%" found here was itself escaped: "%2541" decodes to
// "%41", which would be read as "A" if it were written out.
bool is_forbidden_domain_byte(unsigned char byte) {
  return is_forbidden_host_byte(byte) || byte <= 0x1F || byte == '%' || byte == 0x7F;
}

// Gives at least one part, an empty one for empty text, so callers may use back() without asking.
// The parts are views into `text`.
std::vector<std::string_view> split_on_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t dot = text.find('.');
    parts.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) return parts;
    text.remove_prefix(dot + 1);
  }
}

// One part of an IPv4 address: decimal, octal after a leading "0", hexadecimal after "0x".
// Values past 32 bits are held at 2^32, which every later check refuses.
std::optional<std::uint64_t> ipv4_number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  int radix = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    part.remove_prefix(2);
    radix = 16;
  } else if (part.size() >= 2 && part[0] == '0') {
    part.remove_prefix(1);
    radix = 8;
  }
  // With the cap applied at each step, value * radix + digit stays below 2^37, so no number of
  // digits can overflow 64 bits.
  constexpr std::uint64_t cap = std::uint64_t{1} << 32;
  std::uint64_t value = 0;
  for (const char ch : part) {
    const int digit = base::hex_digit_value(ch);
    // A digit too large for the radix fails the part, such as the 8 in "08". "0x" alone has no
    // digits left to read and counts as 0.
    if (digit < 0 || digit >= radix) return std::nullopt;
    value = std::min(value * radix + digit, cap);
  }
  return value;
}

// Whether the domain is meant as an IPv4 address: its last label (one trailing dot aside) is a
// number. Such a domain must then parse as IPv4 or the host fails.
bool ends_in_number(std::string_view domain) {
  if (!domain.empty() && domain.back() == '.') domain.remove_suffix(1);
  const std::size_t dot = domain.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? domain : domain.substr(dot + 1);
  if (!last.empty() && std::all_of(last.begin(), last.end(), is_ascii_digit)) return true;
  return ipv4_number(last).has_value();
}

std::optional<std::uint32_t> parse_ipv4(std::string_view text) {
  std::vector<std::string_view> parts = split_on_dots(text);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (const std::string_view part : parts) {
    const std::optional<std::uint64_t> number = ipv4_number(part);
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  const std::uint64_t last = numbers.back();
  numbers.pop_back();
  if (std::any_of(numbers.begin(), numbers.end(), [](std::uint64_t n) { return n > 255; })) {
    return std::nullopt;
  }
  // The last number fills the bytes that the parts before it left over.
  if (last >= (std::uint64_t{1} << (8 * (4 - numbers.size())))) return std::nullopt;
  // For "127.1" the limit just checked is 2^24 and the sum is 1 + (127 << 24), which is 127.0.0.1.
  std::uint64_t address = last;
  for (std::size_t i = 0; i < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(address);
}

std::string serialise_ipv4(std::uint32_t address) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift != 0) out += '.';
  }
  return out;
}

using Ipv6 = std::array<std::uint16_t, 8>;

// Fills the pieces from the left and remembers in `compress` where those after "::" begin, as
// their final place is known only at the end. `piece` is the next one to fill; "::" takes up one
// by itself, so it cannot stand for no piece at all.
std::optional<Ipv6> parse_ipv6(std::string_view text) {
  Ipv6 address{};
  std::size_t piece = 0;
  std::optional<std::size_t> compress;
  std::size_t pos = 0;
  const auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
  const auto at_end = [&] { return pos >= text.size(); };

  if (at(pos) == ':') {
    if (at(pos + 1) != ':') return std::nullopt;
    pos += 2;
    compress = ++piece;
  }
  while (!at_end()) {
    if (piece == 8) return std::nullopt;
    if (at(pos) == ':') {
      if (compress) return std::nullopt;
      ++pos;
      compress = ++piece;
      continue;
    }
    std::uint32_t value = 0;
    std::size_t length = 0;
    while (length < 4 && !at_end() && base::hex_digit_value(at(pos)) >= 0) {
      value = value * 16 + base::hex_digit_value(at(pos));
      ++pos;
      ++length;
    }
    if (at(pos) == '.') {
      // An IPv4 address in the last two pieces.
      if (length == 0) return std::nullopt;
      pos -= length;
      if (piece > 6) return std::nullopt;
      int numbers_seen = 0;
      while (!at_end()) {
        if (numbers_seen > 0) {
          if (at(pos) != '.' || numbers_seen >= 4) return std::nullopt;
          ++pos;
        }
        if (!is_ascii_digit(at(pos))) return std::nullopt;
        std::optional<std::uint32_t> number;
        while (is_ascii_digit(at(pos))) {
          const std::uint32_t digit = at(pos) - '0';
          if (!number) {
            number = digit;
          } else if (*number == 0) {
            return std::nullopt;  // no leading zeros
          } else {
            number = *number * 10 + digit;
          }
          if (*number > 255) return std::nullopt;
          ++pos;
        }
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + *number);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (at(pos) == ':') {
      ++pos;
      // A single ":" cannot end the address. In "1::" the second colon is still ahead at this
      // point and is taken in the next round.
      if (at_end()) return std::nullopt;
    } else if (!at_end()) {
      return std::nullopt;
    }
    address[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress) {
    // Move the pieces after "::" to the end; zeros fill the gap.
    std::size_t swaps = piece - *compress;
    for (std::size_t i = 7; i != 0 && swaps > 0; --i, --swaps) {
      std::swap(address[i], address[*compress + swaps - 1]);
    }
  } else if (piece != 8) {
    return std::nullopt;
  }
  return address;
}

std::string serialise_ipv6(const Ipv6& address) {
  // The first longest run of at least two zero pieces becomes "::".
  std::size_t best_start = 8;
  // Starting at 1 leaves a lone zero piece written as "0"; the strict comparison below keeps the
  // first of two equal runs.
  std::size_t best_length = 1;
  for (std::size_t i = 0; i < 8;) {
    std::size_t end = i;
    while (end < 8 && address[end] == 0) ++end;
    if (end - i > best_length) {
      best_start = i;
      best_length = end - i;
    }
    i = end == i ? i + 1 : end;
  }
  constexpr std::string_view hex_digits = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < 8; ++i) {
    if (i == best_start) {
      // The piece before the run has already written its colon, so one more makes "::"; at index 0
      // there is none, so both are written.
      out += i == 0 ? "::" : ":";
      i += best_length - 1;
      continue;
    }
    bool leading = true;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const int digit = (address[i] >> shift) & 0xF;
      if (leading && digit == 0 && shift != 0) continue;
      leading = false;
      out += hex_digits[digit];
    }
    if (i != 7) out += ':';
  }
  return out;
}

struct IdnaCloser {
  void operator()(UIDNA* idna) const { uidna_close(idna); }
};

// UTS #46 ToASCII with the URL standard's settings: non-transitional, bidi and joiner checks,
// no STD3 rules; hyphen and DNS length checks are off, so their errors are ignored.
std::optional<std::string> idna_to_ascii(std::string_view domain) {
  // Opened on the first call and shared from then on. If opening fails, the null handle stays and
  // every later call gives no result.
  static const std::unique_ptr<UIDNA, IdnaCloser> idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* made =
        uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                            UIDNA_NONTRANSITIONAL_TO_UNICODE,
                        &status);
    return std::unique_ptr<UIDNA, IdnaCloser>(U_SUCCESS(status) ? made : nullptr);
  }();
  if (!idna) return std::nullopt;

  constexpr std::uint32_t ignored_errors =
      UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
      UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
  std::string out(domain.size() + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Set anew for each attempt, since ICU functions return at once when handed a failure. On
    // overflow ICU reports the length it needs, which sizes the buffer for the second attempt.
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t length =
        uidna_nameToASCII_UTF8(idna.get(), domain.data(), static_cast<int32_t>(domain.size()),
                               out.data(), static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
      out.assign(static_cast<std::size_t>(length), '\0');
      continue;
    }
    // Errors in the name itself are reported in `info` and not in the status, so both have to be
    // checked.
    if (U_FAILURE(status) || (info.errors & ~ignored_errors) != 0) return std::nullopt;
    out.resize(static_cast<std::size_t>(length));
    return out;
  }
  return std::nullopt;
}

// The ASCII shortcut in domain_to_ascii must not take such labels: their Punycode has to be
// decoded and checked by IDNA.
bool starts_with_ace_prefix(std::string_view label) {
  return label.size() >= 4 && (label[0] | 0x20) == 'x' && (label[1] | 0x20) == 'n' &&
         label[2] == '-' && label[3] == '-';
}

std::optional<std::string> domain_to_ascii(std::string_view domain) {
  std::optional<std::string> ascii;
  const bool plain_ascii = std::none_of(
      domain.begin(), domain.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; });
  const std::vector<std::string_view> labels = split_on_dots(domain);
  if (plain_ascii && std::none_of(labels.begin(), labels.end(), starts_with_ace_prefix)) {
    // The mapping leaves such a domain as it is but for upper case.
    ascii.emplace(base::ascii_lower(domain));
  } else {
    ascii = idna_to_ascii(domain);
  }
  if (!ascii || ascii->empty()) return std::nullopt;
  // Only the decoded and mapped text shows what the host really holds: "a%2Fb" arrives here as
  // "a/b" and is refused, or its end would read back as a path.
  if (std::any_of(ascii->begin(), ascii->end(), [](char ch) {
        return is_forbidden_domain_byte(static_cast<unsigned char>(ch));
      })) {
    return std::nullopt;
  }
  return ascii;
}

// Nothing is decoded or lower-cased here: "%41" and "Foo" stay as written, while the bytes C3 A9
// become "%C3%A9".
std::optional<std::string> parse_opaque_host(std::string_view input) {
  if (std::any_of(input.begin(), input.end(),
                  [](char ch) { return is_forbidden_host_byte(static_cast<unsigned char>(ch)); })) {
    return std::nullopt;
  }
  std::string out;
  append_percent_encoded(out, input, [](unsigned char byte) { return byte < 0x20 || byte > 0x7E; });
  return out;
}

}  // namespace

std::optional<std::string> url_parse_host(std::string_view input, bool special) {
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return std::nullopt;
    const std::optional<Ipv6> address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::nullopt;
    return "[" + serialise_ipv6(*address) + "]";
  }
  if (!special) return parse_opaque_host(input);

  const std::string domain = percent_decode(input);
  // Decoding would turn bad sequences into U+FFFD, which IDNA refuses anyway.
  if (!base::is_valid_utf8(domain)) return std::nullopt;
  std::optional<std::string> ascii = domain_to_ascii(domain);
  if (!ascii) return std::nullopt;
  if (ends_in_number(*ascii)) {
    const std::optional<std::uint32_t> address = parse_ipv4(*ascii);
    if (!address) return std::nullopt;
    return serialise_ipv4(*address);
  }
  return ascii;
}

}  // namespace zelto::core
