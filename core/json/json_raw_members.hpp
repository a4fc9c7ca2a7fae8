#pragma once
// The members of a JSON object as the text they were written in, for records that keep a part
// of an answer unread (its fields belong to a later reader) without losing anything of it.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelto::core::json {

struct RawMember {
  std::string key;         // escapes decoded
  std::string_view value;  // the value's text, a view into the object's text
};

// `text` must already have passed Document::parse; none unless it holds an object. Runs without
// recursion, so any depth of nesting is safe.
std::optional<std::vector<RawMember>> raw_object_members(std::string_view text);

}  // namespace zelto::core::json
