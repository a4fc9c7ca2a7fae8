#pragma once
// Streaming compact JSON into a string. Keys come out in the order they are written, so records
// keep their declaration order. The text is always valid JSON: invalid UTF-8 in a string is
// replaced by U+FFFD.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/base/boxed.hpp"
#include "core/base/uuid.hpp"
#include "core/json/json_integer.hpp"

namespace zelto::core::json {

class Writer {
 public:
  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  void key(std::string_view key);

  void null();
  void value(bool value);
  template <Integer T>
  void value(T value) {
    if constexpr (std::is_signed_v<T>) {
      write_signed(value);
    } else {
      write_unsigned(value);
    }
  }
  void value(std::string_view text);
  void value(const char* text) { value(std::string_view(text)); }
  void value(const Uuid& id);

  template <class T>
  void field(std::string_view name, const T& value);
  // Leaves the key out when the value is absent (request bodies).
  template <class T>
  void field_if(std::string_view name, const std::optional<T>& value) {
    if (value) field(name, *value);
  }

  // A value that is already encoded JSON, copied as it is.
  void raw(std::string_view encoded);

  // While on, the field tables' writer leaves out an optional field without a value and a
  // defaulted one that is false or empty (json_field_table.hpp), in the records written inside
  // too: for a reader that takes a missing key as the absent value.
  bool leaves_out_absent() const { return leave_out_absent_; }
  void leave_out_absent(bool on) { leave_out_absent_ = on; }

  std::string take();

 private:
  void separate();
  void write_signed(std::int64_t value);
  void write_unsigned(std::uint64_t value);

  std::string out_;
  bool need_comma_ = false;
  bool leave_out_absent_ = false;
};

// The customisation point `void write_json(Writer&, const T&)`, found by ADL.
inline void write_json(Writer& w, bool value) { w.value(value); }
template <Integer T>
void write_json(Writer& w, T value) {
  w.value(value);
}
inline void write_json(Writer& w, std::string_view text) { w.value(text); }
inline void write_json(Writer& w, const char* text) { w.value(text); }
inline void write_json(Writer& w, const Uuid& id) { w.value(id); }

// Absent values are written as null.
template <class T>
void write_json(Writer& w, const std::optional<T>& value) {
  if (value) {
    write_json(w, *value);
  } else {
    w.null();
  }
}

template <class T>
void write_json(Writer& w, const Boxed<T>& value) {
  if (value) {
    write_json(w, *value);
  } else {
    w.null();
  }
}

template <class T>
void write_json(Writer& w, const std::vector<T>& items) {
  w.begin_array();
  for (const auto& item : items) write_json(w, item);
  w.end_array();
}

// An object keyed by the 36-character id texts, in id order (which is the order of the texts).
template <class T>
void write_json(Writer& w, const std::map<Uuid, T>& items) {
  w.begin_object();
  for (const auto& [id, item] : items) w.field(id.to_string(), item);
  w.end_object();
}

template <class T>
void Writer::field(std::string_view name, const T& value) {
  key(name);
  write_json(*this, value);
}

template <class T>
std::string to_json(const T& value) {
  Writer w;
  write_json(w, value);
  return w.take();
}

}  // namespace zelto::core::json
