/*
 * Renders an inbox outcome as one line of text. A visitor with one lambda per alternative collects
 * the fields in a Fields, each value already turned into text by quoted_text, listed or
 * std::to_string, and variant wraps them with the name and braces. A Duplicate with the item id
 * w:1 becomes Duplicate { item_id: "w:1" }. There is no catch-all lambda, so a new alternative has
 * to be added here before the code compiles.
 */
#include "core/e2e/inbox_outcome_text.hpp"

#include <cstdio>
#include <string_view>
#include <vector>

#include "base/overloaded.hpp"

namespace zelto::e2e {

namespace {

// Control characters are escaped, so a line break inside a reason cannot split the log line. Bytes
// from 0x80 up pass through unchanged, which keeps UTF-8 text readable.
std::string quoted_text(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // Plain char may be signed: the byte 0xc3 would then compare as a negative number, fall below
    // 0x20 and be escaped as a control character.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      // The longest result, for 0x7f, is six characters plus the closing zero, so eight bytes are
      // enough. The byte 0x1b is written with the hex digits 1b between the braces.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u{%x}", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The separator goes before every entry but the first, so an empty list gives [] and two entries
// give ["a", "b"].
std::string listed(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) out += (i ? ", " : "") + quoted_text(texts[i]);
  return out + "]";
}

// Bytes are written as decimal numbers: 0x01 and 0xff give [1, 255].
std::string listed(const crypto::Bytes& bytes) {
  std::string out = "[";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out += (i ? ", " : "") + std::to_string(bytes[i]);
  }
  return out + "]";
}

// Builds the text between the braces. `add` puts the value in as it is, so the caller must quote
// texts first; the order of the calls is the order in the log.
struct Fields {
  std::string text;
  void add(std::string_view name, const std::string& value) {
    text += (text.empty() ? "" : ", ") + std::string(name) + ": " + value;
  }
};

std::string variant(std::string_view name, const Fields& fields) {
  return std::string(name) + " { " + fields.text + " }";
}

}  // namespace

std::string inbox_outcome_text(const chat_e2e::InboxOutcome& outcome) {
  namespace inbox = chat_e2e::inbox;
  // Group ids go through the byte form of `listed` and user or member lists through the text form;
  // overload resolution picks by the field's type.
  return std::visit(base::Overloaded{
                        [](const inbox::Message& o) {
                          Fields f;
                          f.add("item_id", quoted_text(o.item_id));
                          f.add("inbox_id", std::to_string(o.inbox_id));
                          return variant("Message", f);
                        },
                        [](const inbox::MembersChanged& o) {
                          Fields f;
                          f.add("item_id", quoted_text(o.item_id));
                          f.add("group_id", listed(o.group_id));
                          f.add("epoch", std::to_string(o.epoch));
                          f.add("added", listed(o.added));
                          f.add("removed", listed(o.removed));
                          return variant("MembersChanged", f);
                        },
                        [](const inbox::RemovedFromGroup& o) {
                          Fields f;
                          f.add("item_id", quoted_text(o.item_id));
                          f.add("group_id", listed(o.group_id));
                          return variant("RemovedFromGroup", f);
                        },
                        [](const inbox::Joined& o) {
                          Fields f;
                          f.add("item_id", quoted_text(o.item_id));
                          f.add("group_id", listed(o.group_id));
                          f.add("epoch", std::to_string(o.epoch));
                          return variant("Joined", f);
                        },
                        [](const inbox::Duplicate& o) {
                          Fields f;
                          f.add("item_id", quoted_text(o.item_id));
                          return variant("Duplicate", f);
                        },
                        [](const inbox::Refused& o) {
                          Fields f;
                          f.add("item_id", quoted_text(o.item_id));
                          f.add("reason", quoted_text(o.reason));
                          return variant("Refused", f);
                        },
                        [](const inbox::NeedKeys& o) {
                          Fields f;
                          f.add("item_id", quoted_text(o.item_id));
                          f.add("user_ids", listed(o.user_ids));
                          return variant("NeedKeys", f);
                        },
                        [](const inbox::Failed& o) {
                          Fields f;
                          f.add("item_id", quoted_text(o.item_id));
                          f.add("reason", quoted_text(o.reason));
                          return variant("Failed", f);
                        },
                    },
                    outcome);
}

}  // namespace zelto::e2e
