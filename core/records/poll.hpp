#pragma once
// A message's poll: the question, its options with their voters and the user's own choices.

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/uuid.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"

namespace zelto::core {

struct PollOption {
  std::string text;
  std::vector<Uuid> voters;

  friend bool operator==(const PollOption&, const PollOption&) = default;
};

struct Poll {
  std::string question;
  std::vector<PollOption> options;  // an option is named by its index here
  bool multi = false;
  std::vector<std::uint8_t> my_choices;  // option indexes; empty when the user has not voted
  std::uint32_t voters = 0;

  friend bool operator==(const Poll&, const Poll&) = default;
};

json::Status read_json(json::Reader& reader, PollOption& option);
json::Status read_json(json::Reader& reader, Poll& poll);

void write_json(json::Writer& writer, const PollOption& option);
void write_json(json::Writer& writer, const Poll& poll);

}  // namespace zelto::core
