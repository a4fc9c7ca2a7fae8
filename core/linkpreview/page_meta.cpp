/*
 * Walks the page text once from its start, gathers candidate values into a fixed array of slots,
 * and then picks one value for each preview field. `scan` finds the tags and passes each meta tag
 * to `handle_meta`, which splits it with `meta_attributes` and stores the content through
 * `linkpreview_fill_slot`; the title element is stored the same way. Slots hold text whose
 * references are already decoded. Cleaning and limits come last, so the order of tags in the page
 * matters only within one slot, while the order between slots is fixed in `linkpreview_page_meta`.
 */
#include "core/linkpreview/page_meta.hpp"

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "base/ascii_case.hpp"
#include "base/utf8_valid.hpp"
#include "core/base/text_trim.hpp"
#include "core/linkpreview/page_text.hpp"

namespace zelto::linkpreview {

using base::utf8_decode_at;
using base::Utf8Sequence;
using core::is_unicode_white_space;
using core::trim_white_space;
namespace {

constexpr std::size_t title_limit = 200;
constexpr std::size_t description_limit = 300;
constexpr std::size_t site_name_limit = 80;
// Counted in bytes after trimming, unlike the text limits above, which count code points.
constexpr std::size_t image_limit_bytes = 2048;

// The values index `Slots`, so `slot_count` must stay last: it is the array's size.
enum Slot : std::size_t {
  og_title,
  og_description,
  og_site_name,
  og_image,
  twitter_title,
  twitter_description,
  twitter_image,
  plain_description,
  document_title,
  slot_count,
};

struct SlotKey {
  std::string_view key;
  Slot slot;
};

// Keys must be lower case, because `handle_meta` compares them with a lowered value. Keys that
// share a slot compete by page order: "og:image:url" before "og:image" wins.
constexpr auto slot_keys = std::to_array<SlotKey>({
    {"og:title", og_title},
    {"og:description", og_description},
    {"og:site_name", og_site_name},
    {"og:image", og_image},
    {"og:image:url", og_image},
    {"og:image:secure_url", og_image},
    {"twitter:title", twitter_title},
    {"twitter:description", twitter_description},
    {"twitter:image", twitter_image},
    {"twitter:image:src", twitter_image},
    {"description", plain_description},
});

using Slots = std::array<std::optional<std::string>, slot_count>;

// The first slot value wins; a blank value leaves the slot for a later tag.
void linkpreview_fill_slot(std::optional<std::string>& slot, std::string_view raw) {
  // Blankness is judged before decoding, so a content of "&nbsp;" fills the slot and shuts out
  // later tags, though it cleans to nothing.
  if (slot || trim_white_space(raw).empty()) return;
  slot = linkpreview_decode_references(raw);
}

// White space by the Unicode property, at `pos` of `text`; its length in bytes, 0 when none.
std::size_t white_space_at(std::string_view text, std::size_t pos) {
  const base::Utf8Sequence seq = base::utf8_decode_at(text, pos);
  // An undecodable sequence has length 0 and so counts as no white space; the loops then step over
  // it byte by byte.
  return seq.length != 0 && is_unicode_white_space(seq.code_point) ? seq.length : 0;
}

struct Attribute {
  std::string name;  // lower case
  std::string_view value;
};

// `tag` is what stands between the tag name and its ">". The values are views into it, so they
// live only as long as its buffer. For example, ` property=og:title content="A b"` gives property
// with `og:title` and content with `A b`.
std::vector<Attribute> meta_attributes(std::string_view tag) {
  std::vector<Attribute> attributes;
  std::size_t pos = 0;
  auto skip_space = [&] {
    while (pos < tag.size()) {
      const std::size_t space = white_space_at(tag, pos);
      if (space == 0) break;
      pos += space;
    }
  };
  while (pos < tag.size()) {
    // A "/" separates attributes just as white space does, which also disposes of the one in "/>".
    while (pos < tag.size()) {
      const std::size_t space = white_space_at(tag, pos);
      if (space == 0 && tag[pos] != '/') break;
      pos += space == 0 ? 1 : space;
    }
    const std::size_t name_start = pos;
    while (pos < tag.size() && tag[pos] != '/' && tag[pos] != '=' &&
           white_space_at(tag, pos) == 0) {
      ++pos;
    }
    std::string name = base::ascii_lower(tag.substr(name_start, pos - name_start));
    skip_space();
    std::string_view value;
    if (pos < tag.size() && tag[pos] == '=') {
      ++pos;
      skip_space();
      if (pos < tag.size() && (tag[pos] == '"' || tag[pos] == '\'')) {
        const char quote = tag[pos++];
        // A quote that is never closed takes the rest of the tag.
        const std::size_t end = std::min(tag.find(quote, pos), tag.size());
        value = tag.substr(pos, end - pos);
        pos = end == tag.size() ? end : end + 1;
      } else {
        const std::size_t start = pos;
        while (pos < tag.size() && white_space_at(tag, pos) == 0) ++pos;
        value = tag.substr(start, pos - start);
      }
    }
    // A pair without a name, as in "=x", is parsed only to get past it.
    if (!name.empty()) attributes.push_back({std::move(name), value});
    if (pos == name_start) ++pos;  // a lone "=" names nothing: step over it
  }
  return attributes;
}

// The first name or property attribute is the key, even when the table does not know it: with
// name="x" before property="og:title" nothing is stored.
void handle_meta(std::string_view tag, Slots& slots) {
  const auto attributes = meta_attributes(tag);
  const Attribute* key = nullptr;
  const Attribute* content = nullptr;
  for (const auto& attribute : attributes) {
    if (!key && (attribute.name == "name" || attribute.name == "property")) key = &attribute;
    if (!content && attribute.name == "content") content = &attribute;
  }
  if (!key || key->value.empty() || !content) return;
  const std::string lowered = base::ascii_lower(key->value);
  for (const auto& entry : slot_keys) {
    if (entry.key == lowered) {
      linkpreview_fill_slot(slots[entry.slot], content->value);
      return;
    }
  }
}

bool is_tag_name_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ':';
}

// The ">" that ends the tag opened at `open`, outside quoted runs; npos when there is none.
std::size_t tag_end(std::string_view text, std::size_t open) {
  char quote = 0;
  for (std::size_t pos = open; pos < text.size(); ++pos) {
    const char c = text[pos];
    // Only the same kind of quote closes a run, so the apostrophe in content="it's" is plain text.
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return pos;
    }
  }
  return std::string_view::npos;
}

// Tags are searched in a lower-case copy while values are cut from `text` at the same offsets.
// This holds because ASCII lowering replaces bytes one for one; a change of length would shift
// each cut.
Slots scan(std::string_view text) {
  Slots slots;
  const std::string lower = base::ascii_lower(text);
  const std::string_view copy = lower;
  std::size_t pos = 0;
  while (true) {
    const std::size_t open = copy.find('<', pos);
    if (open == std::string_view::npos) break;
    if (copy.substr(open + 1, 3) == "!--") {
      // The search starts at `open`, so "<!-->" closes itself. A comment without an end stops the
      // scan, keeping the slots filled so far.
      const std::size_t close = copy.find("-->", open);
      if (close == std::string_view::npos) break;
      pos = close + 3;
      continue;
    }
    std::size_t name_end = open + 1;
    while (name_end < copy.size() && is_tag_name_byte(copy[name_end])) ++name_end;
    // Empty for end tags and "<!doctype", since "/" and "!" are not name bytes; the last branch
    // then skips them.
    const std::string_view name = copy.substr(open + 1, name_end - open - 1);
    const std::size_t end = tag_end(copy, open);
    if (end == std::string_view::npos) break;

    if (name == "body") break;
    if (name == "meta") {
      handle_meta(text.substr(name_end, end - name_end), slots);
      pos = end + 1;
    } else if (name == "title" && !slots[document_title]) {
      const std::size_t start = end + 1;
      // Markup inside a title is text up to "</title"; without that end tag the title takes the
      // rest of the page.
      const std::size_t close = std::min(copy.find("</title", start), copy.size());
      linkpreview_fill_slot(slots[document_title], text.substr(start, close - start));
      if (close == copy.size()) break;
      // Resumes at the end tag, which the next round passes over as a tag without a name.
      pos = close;
    } else if (name == "style" || name == "script" || name == "noscript" || name == "template") {
      const std::size_t close = copy.find("</" + std::string(name), end + 1);
      if (close == std::string_view::npos) break;
      pos = close;
    } else {
      pos = end + 1;
    }
  }
  return slots;
}

// The first filled slot decides, even when its value cleans to nothing.
std::optional<std::string> cleaned(const Slots& slots, std::initializer_list<Slot> order,
                                   std::size_t limit) {
  for (Slot slot : order) {
    if (slots[slot]) return linkpreview_clean_text(*slots[slot], limit);
  }
  return std::nullopt;
}

}  // namespace

PageMeta linkpreview_page_meta(std::string_view text) {
  const Slots slots = scan(text);
  PageMeta meta;
  meta.title = cleaned(slots, {og_title, twitter_title, document_title}, title_limit);
  meta.description =
      cleaned(slots, {og_description, twitter_description, plain_description}, description_limit);
  meta.site_name = cleaned(slots, {og_site_name}, site_name_limit);
  // The fallback depends on the slot being empty: an Open Graph image dropped for its length is
  // not replaced by the Twitter one.
  const auto& image = slots[og_image] ? slots[og_image] : slots[twitter_image];
  if (image) {
    const std::string_view trimmed = trim_white_space(*image);
    if (!trimmed.empty() && trimmed.size() <= image_limit_bytes) meta.image = std::string(trimmed);
  }
  return meta;
}

}  // namespace zelto::linkpreview
