/*
 * Reduces both accepted forms of a value to one string view, which read_variant then looks up in
 * its table, and words the failure when no text there matches.
 */
#include "core/json/json_variant.hpp"

#include <string>

#include "core/json/json_kind_name.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core::json::variant_detail {

namespace {

constexpr std::string_view shape =
    "expected a string or an object with one key whose value is null, found ";

}  // namespace

// text counts only on success: for {"a":null,"b":null} it already holds "a" when the second key
// fails.
Status read_text(Reader& r, std::string_view& text) {
  if (r.peek() == Kind::string) return r.read(text);
  if (r.peek() != Kind::object)
    return fail(r.error(std::string(shape).append(kind_name(r.peek()))));
  std::size_t keys = 0;
  Status status = r.object([&](std::string_view key) -> Status {
    if (++keys > 1) return fail(r.error("a value given as an object must have one key"));
    if (!r.is_null()) return fail(r.error("the key of a value given as an object must hold null"));
    text = key;
    return r.skip();
  });
  if (!status) return status;
  // An empty object never runs the callback, so the count has to be checked again here.
  if (keys == 0) return fail(r.error("a value given as an object must have one key"));
  return {};
}

ReadError unknown(const Reader& r, std::string_view text,
                  std::span<const std::string_view> accepted) {
  std::string what = "unknown variant ";
  Writer value;
  // Caps the quoted input at 64 bytes. The cut may split a multi-byte character, whose remains the
  // writer replaces with U+FFFD.
  value.value(text.substr(0, 64));
  what.append(value.take());
  what.append(", expected one of ");
  for (std::size_t i = 0; i < accepted.size(); ++i) {
    if (i > 0) what.append(", ");
    Writer one;
    one.value(accepted[i]);
    what.append(one.take());
  }
  return r.error(what);
}

}  // namespace zelto::core::json::variant_detail
