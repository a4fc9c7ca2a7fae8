/*
 * Appends JSON text to one string, with a single flag deciding where commas go. No nesting is
 * tracked, so the caller must balance begins with ends and follow each key with one value.
 */
#include "core/json/json_writer.hpp"

#include <charconv>

#include "base/json_string.hpp"

namespace zelto::core::json {

// For [1,2] the bracket clears the flag, 1 goes out bare and sets it, and 2 gets the comma.
void Writer::separate() {
  if (need_comma_) out_.push_back(',');
  need_comma_ = true;
}

void Writer::begin_object() {
  separate();
  out_.push_back('{');
  need_comma_ = false;
}

void Writer::end_object() {
  out_.push_back('}');
  need_comma_ = true;
}

void Writer::begin_array() {
  separate();
  out_.push_back('[');
  need_comma_ = false;
}

void Writer::end_array() {
  out_.push_back(']');
  need_comma_ = true;
}

void Writer::key(std::string_view key) {
  separate();
  base::append_json_string(out_, key);
  out_.push_back(':');
  // The value after the colon also calls separate and must not get a comma.
  need_comma_ = false;
}

void Writer::null() {
  separate();
  out_.append("null");
}

void Writer::value(bool value) {
  separate();
  out_.append(value ? "true" : "false");
}

void Writer::value(std::string_view text) {
  separate();
  base::append_json_string(out_, text);
}

void Writer::value(const Uuid& id) {
  separate();
  out_.push_back('"');
  out_.append(id.to_string());
  out_.push_back('"');
}

void Writer::raw(std::string_view encoded) {
  separate();
  out_.append(encoded);
}

void Writer::write_signed(std::int64_t value) {
  separate();
  // Room enough: the longest 64-bit values take 20 characters, sign included.
  char buffer[24];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out_.append(buffer, end);
}

void Writer::write_unsigned(std::uint64_t value) {
  separate();
  char buffer[24];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out_.append(buffer, end);
}

std::string Writer::take() {
  std::string text = std::move(out_);
  out_.clear();
  // Lets the writer start a new text; leave_out_absent_ keeps its setting.
  need_comma_ = false;
  return text;
}

}  // namespace zelto::core::json
