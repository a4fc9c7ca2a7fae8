#pragma once
// Building blocks for the record tests: JSON objects kept as key/raw-text pairs, so that a case
// can drop, replace or repeat a key and give a value exactly as written (5.0, 1e3, null,
// upper-case text), tables of inputs with the exact text written back or the read error they give,
// plus small valid texts of records nested in others.

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core::records_test {

class JsonObject {
 public:
  JsonObject(std::initializer_list<std::pair<std::string, std::string>> fields) : fields_(fields) {}

  // Replaces the key's value in place, or appends the key when it is not there.
  JsonObject set(std::string_view key, std::string_view raw) const {
    JsonObject copy = *this;
    for (auto& [k, v] : copy.fields_) {
      if (k == key) {
        v = raw;
        return copy;
      }
    }
    copy.fields_.emplace_back(key, raw);
    return copy;
  }

  JsonObject without(std::string_view key) const {
    JsonObject copy = *this;
    std::erase_if(copy.fields_, [&](const auto& field) { return field.first == key; });
    return copy;
  }

  // nullopt drops the key.
  JsonObject edit(std::string_view key, std::optional<std::string_view> raw) const {
    return raw ? set(key, *raw) : without(key);
  }

  // The same key once more, after all others, with the value it already has.
  JsonObject repeat(std::string_view key) const {
    JsonObject copy = *this;
    for (const auto& [k, v] : fields_) {
      if (k == key) copy.fields_.emplace_back(k, v);
    }
    return copy;
  }

  // Appends the key even when it is already there.
  JsonObject repeat(std::string_view key, std::string_view raw) const {
    JsonObject copy = *this;
    copy.fields_.emplace_back(key, raw);
    return copy;
  }

  const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

  std::string text() const {
    std::string out = "{";
    for (const auto& [key, raw] : fields_) {
      if (out.size() > 1) out.push_back(',');
      out.append("\"").append(key).append("\":").append(raw);
    }
    out.push_back('}');
    return out;
  }

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

template <class T>
bool reads(std::string_view text) {
  return json::read_document<T>(text).ok();
}

// One edit of a base record and whether the result must read.
struct Edit {
  std::string_view key;
  std::optional<std::string> raw;  // nullopt: the key is left out
  bool ok;
};

template <class T>
void expect_edits(const JsonObject& base, std::span<const Edit> edits) {
  for (const Edit& e : edits) {
    std::string text = base.edit(e.key, e.raw).text();
    auto record = json::read_document<T>(text);
    EXPECT_EQ(record.ok(), e.ok) << text << (record.ok() ? "" : "\n" + record.error().message);
  }
}

// Every declared key of a full record fails when given twice, even with the same value; an
// unknown key with any value is skipped.
template <class T>
void expect_keys_once_and_unknown_skipped(const JsonObject& full) {
  ASSERT_TRUE(reads<T>(full.text())) << full.text();
  for (const auto& field : full.fields()) {
    std::string text = full.repeat(field.first).text();
    EXPECT_FALSE(reads<T>(text)) << text;
  }
  for (std::string_view unknown : {R"(null)", R"({"id":1,"deep":[{"x":[null]}]})", R"([1,"a",{}])",
                                   R"("text")", R"(-1.5e3)"}) {
    std::string text = full.set("not_a_field", unknown).set("ID", unknown).text();
    EXPECT_TRUE(reads<T>(text)) << text;
  }
}

// An input text and the exact text its record is written as; reading that text again gives the
// same record.
struct Golden {
  std::string input;
  std::string written;
};

template <class T>
void expect_golden(std::span<const Golden> cases) {
  for (const Golden& c : cases) {
    auto record = json::read_document<T>(c.input);
    if (!record.ok()) {
      ADD_FAILURE() << c.input << "\n" << record.error().message;
      continue;
    }
    EXPECT_EQ(json::to_json(*record), c.written) << c.input;
    auto again = json::read_document<T>(c.written);
    EXPECT_TRUE(again.ok() && *again == *record) << c.written;
  }
}

// An input that must not read, and the read error it gives.
struct Refused {
  std::string input;
  std::string message;
};

template <class T>
void expect_refused(std::span<const Refused> cases) {
  for (const Refused& c : cases) {
    auto record = json::read_document<T>(c.input);
    if (record.ok()) {
      ADD_FAILURE() << "read: " << c.input;
      continue;
    }
    EXPECT_EQ(record.error().message, c.message) << c.input;
  }
}

inline constexpr std::string_view id_a = "0190f3a4-5b6c-7d8e-9f01-23456789abcd";
inline constexpr std::string_view id_b = "3b241101-e2bb-4255-8caf-4136c566a962";
inline constexpr std::string_view id_c = "6f1c2d3e-4a5b-4c6d-8e7f-9a0b1c2d3e4f";

inline std::string quote(std::string_view text) { return "\"" + std::string(text) + "\""; }

inline const JsonObject user_object{
    {"id", quote(id_b)},
    {"username", R"("bo")"},
    {"display_name", R"("Bo")"},
    {"status", R"("active")"},
};

inline const JsonObject photo_object{
    {"id", quote(id_c)},
    {"updated_at", R"("2024-05-01T10:00:00Z")"},
};

inline const JsonObject message_object{
    {"id", quote(id_c)},
    {"conversation_id", quote(id_a)},
    {"seq", "7"},
    {"sender_id", quote(id_b)},
    {"client_msg_id", quote(id_a)},
    {"kind", R"("text")"},
    {"body", R"("hello")"},
    {"created_at", R"("2024-05-01T10:00:00Z")"},
};

inline const JsonObject channel_object{
    {"space_id", quote(id_c)},
    {"visibility", R"("public")"},
    {"posting_policy", R"("everyone")"},
};

}  // namespace zelto::core::records_test
