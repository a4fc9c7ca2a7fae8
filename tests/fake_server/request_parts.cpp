/*
 * Breaks a raw request target into path and query, and provides lookups over the captured request.
 * Splitting is done on the raw text and decoding on the resulting pieces, so an escaped separator
 * stays part of its name or value. A plus becomes a space in query pairs but is left alone in
 * paths.
 */
#include "tests/fake_server/request_parts.hpp"

#include <optional>

namespace zelto::fake {
namespace {

std::optional<int> hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

}  // namespace

std::string percent_decode(std::string_view text, bool plus_is_space) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Two more characters must follow the percent sign. "%41" decodes to 4 * 16 + 1 = 65, 'A',
    // while a trailing "%4" is copied as it stands.
    if (c == '%' && i + 2 < text.size()) {
      const auto high = hex_value(text[i + 1]);
      const auto low = hex_value(text[i + 2]);
      if (high && low) {
        out.push_back(static_cast<char>(*high * 16 + *low));
        i += 2;
        continue;
      }
    }
    out.push_back(plus_is_space && c == '+' ? ' ' : c);
  }
  return out;
}

FakeQueryPairs parse_query(std::string_view query) {
  FakeQueryPairs pairs;
  while (!query.empty()) {
    const auto amp = query.find('&');
    // With no '&' left, find returns npos and substr takes the whole remainder, which the next
    // line then empties to end the loop.
    const std::string_view item = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (item.empty()) continue;
    const auto eq = item.find('=');
    const std::string_view name = item.substr(0, eq);
    const std::string_view value =
        eq == std::string_view::npos ? std::string_view{} : item.substr(eq + 1);
    // Decoding comes last, so "a=b%26c" yields the single pair ("a", "b&c").
    pairs.emplace_back(percent_decode(name, true), percent_decode(value, true));
  }
  return pairs;
}

void split_target(CapturedRequest& request) {
  const std::string_view target = request.target;
  const auto question = target.find('?');
  request.path = std::string(target.substr(0, question));
  request.decoded_path = percent_decode(request.path, false);
  // Tells "/a?" from "/a", whose query strings are both empty.
  request.has_query = question != std::string_view::npos;
  request.query = request.has_query ? std::string(target.substr(question + 1)) : std::string{};
  request.query_pairs = parse_query(request.query);
}

std::string lower_case(std::string_view text) {
  std::string out(text);
  for (auto& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Names are compared exactly, so the argument must be lower case. The first match wins, and the
// returned view lives only as long as the request's headers.
std::optional<std::string_view> CapturedRequest::header(std::string_view lower_case_name) const {
  for (const auto& h : headers) {
    if (h.name == lower_case_name) return h.value;
  }
  return std::nullopt;
}

// Values are already decoded. A name given without '=' returns an empty view, which differs from
// nullopt for an absent name.
std::optional<std::string_view> CapturedRequest::query_value(std::string_view name) const {
  for (const auto& [key, value] : query_pairs) {
    if (key == name) return value;
  }
  return std::nullopt;
}

}  // namespace zelto::fake
