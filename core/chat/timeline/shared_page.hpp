#pragma once
// One page of a chat's shared items (media, files, voice notes or links), newest first.

#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.hpp"
#include "core/json/json_reader.hpp"
#include "core/json/json_writer.hpp"
#include "core/records/message.hpp"

namespace zelto::chat {

struct SharedPage {
  std::vector<core::Message> items;
  bool has_more = false;  // older items exist

  friend bool operator==(const SharedPage&, const SharedPage&) = default;
};

// Object or array form; both members required.
core::json::Status read_json(core::json::Reader& reader, SharedPage& page);
// The server's answer text.
core::Result<SharedPage, core::json::ReadError> shared_page_read(std::string_view text);
// {"items":[...],"has_more":...} for the page.
void write_json(core::json::Writer& writer, const SharedPage& page);

}  // namespace zelto::chat
