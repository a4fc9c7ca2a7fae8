/*
 * Encodes key and value pairs as form text and appends them to a URL's query. Both halves of a
 * pair are encoded, so "&" or "=" inside a value cannot pass for a separator.
 */
#include "core/net/form_urlencoded.hpp"

#include "core/net/percent_encode.hpp"

namespace zelto::core {
namespace {

void append_form_encoded(std::string& out, std::string_view text) {
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    const bool kept = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                      (byte >= '0' && byte <= '9') || byte == '*' || byte == '-' || byte == '.' ||
                      byte == '_';
    if (kept) {
      out += ch;
    } else if (byte == ' ') {
      // A literal "+" takes the branch below and becomes "%2B", which keeps it distinct from a
      // space.
      out += '+';
    } else {
      append_percent_encoded(out, byte);
    }
  }
}

}  // namespace

std::string form_urlencode(const QueryPairs& pairs) {
  std::string out;
  bool first = true;
  for (const auto& [key, value] : pairs) {
    if (!first) out += '&';
    first = false;
    append_form_encoded(out, key);
    out += '=';
    append_form_encoded(out, value);
  }
  return out;
}

void url_append_query(Url& url, const QueryPairs& pairs) {
  if (pairs.empty()) return;
  // Starting from "" for an absent query avoids a leading "&".
  std::string query(url.query().value_or(""));
  if (!query.empty()) query += '&';
  query += form_urlencode(pairs);
  url.set_query(query);
}

}  // namespace zelto::core
