/*
 * Encodes and decodes base64 through two templates, so the ordinary and the wiping containers
 * share one set of rules. Both directions rest on the same alphabet: encoding indexes it with
 * six-bit values, decoding looks characters up in a table derived from it at compile time. The
 * exported functions only pick the container; decoding gives nothing at all on the first bad
 * group, never a partial result.
 */
#include "base/base64.hpp"

#include <array>

namespace zelto::base {

namespace {

constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverts the alphabet. Bytes outside it keep -1, and '=' is one of them, which is how padding in
// a wrong place gets refused.
constexpr std::array<std::int8_t, 256> make_decode_table() {
  std::array<std::int8_t, 256> table{};
  for (auto& entry : table) entry = -1;
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
  }
  return table;
}

constexpr auto decode_table = make_decode_table();

// The cast matters where char is signed: a byte of 0x80 or more would otherwise index before the
// table.
int sextet(char c) { return decode_table[static_cast<unsigned char>(c)]; }

template <class Out>
void put(Out& out, std::uint32_t sextet_value) {
  // Callers shift the wanted digit to the bottom and leave higher bits in place; the mask drops
  // those.
  out.push_back(static_cast<typename Out::value_type>(alphabet[sextet_value & 0x3f]));
}

template <class Out>
void put_padding(Out& out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out.push_back('=');
}

template <class Out>
void encode_to(Out& out, std::span<const std::uint8_t> bytes) {
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Three bytes become 24 bits, cut into four digits from the top: "Man" is 0x4d616e, giving 19,
    // 22, 5 and 46, so "TWFu".
    std::uint32_t group = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
    put(out, group >> 18);
    put(out, group >> 12);
    put(out, group >> 6);
    put(out, group);
  }
  std::size_t rest = bytes.size() - i;
  // One byte fills two digits, the second with four zero bits at its end: 0x4d becomes "TQ==".
  if (rest == 1) {
    std::uint32_t group = bytes[i] << 16;
    put(out, group >> 18);
    put(out, group >> 12);
    put_padding(out, 2);
  } else if (rest == 2) {
    std::uint32_t group = bytes[i] << 16 | bytes[i + 1] << 8;
    put(out, group >> 18);
    put(out, group >> 12);
    put(out, group >> 6);
    put_padding(out, 1);
  }
}

template <class Out>
std::optional<Out> decode_to(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  Out bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    // Padding may only end the last group: "xx==" or "xxx=".
    std::size_t padding = 0;
    if (last && text[i + 3] == '=') padding = text[i + 2] == '=' ? 2 : 1;
    int a = sextet(text[i]);
    int b = sextet(text[i + 1]);
    int c = padding == 2 ? 0 : sextet(text[i + 2]);
    int d = padding >= 1 ? 0 : sextet(text[i + 3]);
    // Tested before the digits are combined, as a -1 would set every higher bit of the group.
    if (a < 0 || b < 0 || c < 0 || d < 0) return std::nullopt;
    std::uint32_t group = static_cast<std::uint32_t>(a << 18 | b << 12 | c << 6 | d);
    bytes.push_back(static_cast<std::uint8_t>(group >> 16));
    if (padding == 2) {
      // "TQ==" gives 0x4d0000 and passes; "TR==" gives 0x4d1000, whose leftover bits would be lost
      // without a trace, so it is refused.
      if ((group & 0xffff) != 0) return std::nullopt;  // not canonical
    } else {
      bytes.push_back(static_cast<std::uint8_t>(group >> 8));
      if (padding == 1) {
        if ((group & 0xff) != 0) return std::nullopt;  // not canonical
      } else {
        bytes.push_back(static_cast<std::uint8_t>(group));
      }
    }
  }
  return bytes;
}

}  // namespace

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  encode_to(text, bytes);
  return text;
}

void base64_append(WipingString& out, std::span<const std::uint8_t> bytes) {
  encode_to(out, bytes);
}

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  return decode_to<std::vector<std::uint8_t>>(text);
}

std::optional<WipingVector<std::uint8_t>> base64_decode_secret(std::string_view text) {
  return decode_to<WipingVector<std::uint8_t>>(text);
}

}  // namespace zelto::base
