#pragma once
// The read receipts of one message: who read it and when, who has not, one page of a tab.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

struct ReadReceipt {
  Uuid user_id;
  std::string read_at;  // RFC 3339 text, kept as received

  friend bool operator==(const ReadReceipt&, const ReadReceipt&) = default;
};

// Counts of none: the page counts the two lists itself.
struct Receipts {
  Uuid message_id;
  std::vector<ReadReceipt> read;
  std::vector<Uuid> not_read;
  std::optional<std::uint32_t> read_count;
  std::optional<std::uint32_t> not_read_count;
  std::optional<std::string> next_cursor;  // passed back unchanged for the next page

  friend bool operator==(const Receipts&, const Receipts&) = default;
};

json::Status read_json(json::Reader& reader, ReadReceipt& receipt);
json::Status read_json(json::Reader& reader, Receipts& receipts);

// Every key in declaration order, absent values as null: the answer the page receives.
void write_json(json::Writer& writer, const ReadReceipt& receipt);
void write_json(json::Writer& writer, const Receipts& receipts);

}  // namespace zelto::core
