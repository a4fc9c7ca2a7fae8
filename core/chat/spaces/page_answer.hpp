#pragma once
// The page form of one page of a server list: exactly `items` then `next_cursor` (null on the
// last page), each item in its record's own page form.

#include <string>

#include "core/json/json_writer.hpp"
#include "core/records/pages.hpp"

namespace zelto::chat {

template <class T>
std::string page_answer_json(const core::Page<T>& page) {
  core::json::Writer w;
  w.begin_object();
  w.field("items", page.items);
  w.field("next_cursor", page.next_cursor);
  w.end_object();
  return w.take();
}

}  // namespace zelto::chat
