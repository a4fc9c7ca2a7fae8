#include "core/events/server_event_frame.hpp"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "core/json/json_parse_error.hpp"

namespace zelto::core {

namespace {

using Value = nlohmann::json;

std::string describe(const nlohmann::json::exception& e) {
  return json::parse_error_text(e.id, e.what());
}

// Checks the envelope while the parser streams it, and builds the data value alone. Nothing is
// built for skipped envelope keys; their depth is not counted.
class EnvelopeSink {
 public:
  bool null() { return scalar(Value(nullptr), "null"); }
  bool boolean(bool value) { return scalar(Value(value), "a boolean"); }
  bool number_integer(std::int64_t value) { return scalar(Value(value), "a number"); }
  bool number_unsigned(std::uint64_t value) { return scalar(Value(value), "a number"); }
  bool number_float(double value, const std::string&) { return scalar(Value(value), "a number"); }
  bool string(std::string& text) {
    if (skipping_ > 0 || depth_ != 1) return scalar(Value(std::move(text)), "a string");
    if (array_envelope_ && !array_slot()) return false;
    if (slot_ == Slot::type) {
      frame_.type = std::move(text);
      seen_type_ = true;
    } else if (slot_ == Slot::data) {
      data_ = Value(std::move(text));
    }
    return next_slot();
  }
  bool binary(nlohmann::json::binary_t&) { return fault("invalid JSON: binary value"); }
  bool key(std::string& text) {
    if (skipping_ > 0) return true;
    if (depth_ == 1) return envelope_key(text);
    pending_key_ = std::move(text);
    return true;
  }
  bool start_object(std::size_t) { return open(Value::object(), "an object"); }
  bool start_array(std::size_t) { return open(Value::array(), "an array"); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) {
    if (error_.empty()) error_ = describe(e);
    return false;
  }

  Result<Frame, json::ReadError> finish(bool parsed) {
    if (!parsed) return fail(json::ReadError{error_.empty() ? "invalid JSON" : error_});
    if (!seen_type_) {
      return fail(
          json::ReadError{array_envelope_ ? "an empty array has no type" : "missing key \"type\""});
    }
    frame_.data = data_.dump();
    return std::move(frame_);
  }

 private:
  // Where a value at the envelope's own level goes.
  enum class Slot : std::uint8_t { type, data, skipped };

  bool fault(std::string message) {
    error_ = std::move(message);
    return false;
  }

  bool envelope_key(std::string_view key) {
    if (key == "type") {
      if (seen_type_key_) return fault("key \"type\" occurs more than once");
      seen_type_key_ = true;
      slot_ = Slot::type;
    } else if (key == "data") {
      if (seen_data_key_) return fault("key \"data\" occurs more than once");
      seen_data_key_ = true;
      slot_ = Slot::data;
    } else {
      slot_ = Slot::skipped;
    }
    return true;
  }

  // In the array form the values fill the slots in turn: type, data, then nothing more.
  bool next_slot() {
    if (array_envelope_) ++array_items_;
    return true;
  }

  bool array_slot() {
    if (array_items_ == 0)
      slot_ = Slot::type;
    else if (array_items_ == 1)
      slot_ = Slot::data;
    else
      return fault("an envelope array has more than two elements");
    return true;
  }

  // A value directly inside the envelope: false when it cannot stand there.
  bool envelope_value(std::string_view kind) {
    if (array_envelope_ && !array_slot()) return false;
    if (slot_ == Slot::type) {
      std::string what = "key \"type\" must hold a string, found ";
      what.append(kind);
      return fault(std::move(what));
    }
    return true;
  }

  bool scalar(Value value, std::string_view kind) {
    if (skipping_ > 0) return true;
    if (depth_ == 0) return envelope_shape(kind);
    if (depth_ == 1) {
      if (!envelope_value(kind)) return false;
      if (slot_ == Slot::data) data_ = std::move(value);
      return next_slot();
    }
    place(std::move(value));
    return true;
  }

  bool open(Value container, std::string_view kind) {
    if (skipping_ > 0) {
      ++skipping_;
      return true;
    }
    if (depth_ == 0) {
      array_envelope_ = container.is_array();
      depth_ = 1;
      return true;
    }
    if (depth_ == 1) {
      if (!envelope_value(kind)) return false;
      if (slot_ == Slot::skipped) {
        skipping_ = 1;
        return true;
      }
      data_ = std::move(container);
      open_.push_back(&data_);
    } else {
      open_.push_back(place(std::move(container)));
    }
    if (++depth_ > max_frame_depth) return fault("nesting deeper than 127 levels");
    return true;
  }

  bool close() {
    if (skipping_ > 0) {
      if (--skipping_ == 0) return next_slot();
      return true;
    }
    --depth_;
    if (depth_ == 0) return true;  // the envelope itself
    open_.pop_back();
    if (depth_ == 1) return next_slot();
    return true;
  }

  // Adds a value to the innermost open container of the data; a key given again replaces the
  // value it held, so the last one counts.
  Value* place(Value value) {
    Value& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    Value& slot = parent[pending_key_];
    slot = std::move(value);
    return &slot;
  }

  bool envelope_shape(std::string_view kind) {
    std::string what = "expected an object or an array, found ";
    what.append(kind);
    return fault(std::move(what));
  }

  Frame frame_;
  Value data_;                // null unless the envelope holds data
  std::vector<Value*> open_;  // the data's open containers, innermost last
  std::string pending_key_;
  std::string error_;
  std::size_t depth_ = 0;     // open containers, the envelope included
  std::size_t skipping_ = 0;  // open containers inside a skipped envelope key
  std::size_t array_items_ = 0;
  Slot slot_ = Slot::skipped;
  bool array_envelope_ = false;
  bool seen_type_ = false;
  bool seen_type_key_ = false;
  bool seen_data_key_ = false;
};

}  // namespace

Result<Frame, json::ReadError> frame_parse(std::string_view text) {
  // The parser would skip a byte order mark; a frame must not carry one.
  if (text.starts_with("\xEF\xBB\xBF"))
    return fail(json::ReadError{"invalid JSON: byte order mark"});
  EnvelopeSink sink;
  bool parsed = false;
  try {
    parsed = nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &sink,
                                       nlohmann::json::input_format_t::json, /*strict=*/true,
                                       /*ignore_comments=*/false);
  } catch (const nlohmann::json::exception& e) {
    return fail(json::ReadError{describe(e)});
  }
  try {
    return sink.finish(parsed);
  } catch (const nlohmann::json::exception& e) {
    return fail(json::ReadError{describe(e)});
  }
}

}  // namespace zelto::core
