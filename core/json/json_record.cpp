/*
 * Walks a type-erased table of field slots, so one loop serves every record type. read_slots picks
 * the object or array form, marks a slot in seen before reading its value, then settles the slots
 * left unmarked. The other functions word the failures, and the shape decides whether they name
 * the record.
 */
#include "core/json/json_record.hpp"

#include <string>

#include "core/json/json_kind_name.hpp"

namespace zelto::core::json::record_detail {

namespace {

using Wording = RecordShape::Wording;

std::string quoted(std::string_view key) {
  std::string text = "\"";
  text.append(key);
  text.push_back('"');
  return text;
}

std::string of_struct(const RecordShape& shape) {
  std::string text = " of struct ";
  text.append(shape.name);
  return text;
}

std::string struct_with(const RecordShape& shape, std::size_t fields) {
  std::string text = "expected struct ";
  text.append(shape.name);
  text.append(" with ");
  text.append(std::to_string(fields));
  text.append(" elements");
  return text;
}

}  // namespace

// Takes the kind found from peek, so it must run before the value is consumed.
std::optional<ReadError> wrong_type(const Reader& r, const RecordShape& shape) {
  if (shape.wording != Wording::named_struct) return std::nullopt;
  std::string what = "expected struct ";
  what.append(shape.name);
  what.append(", found ");
  what.append(kind_name(r.peek()));
  return r.error(what);
}

ReadError duplicate_key(const Reader& r, const RecordShape& shape, std::string_view key) {
  if (shape.wording != Wording::named_struct) return r.error("key occurs more than once");
  return r.error("duplicate field " + quoted(key) + of_struct(shape));
}

ReadError missing_key(const Reader& r, const RecordShape& shape, std::string_view key) {
  if (shape.wording != Wording::named_struct) return r.error("missing key " + quoted(key));
  return r.error("missing field " + quoted(key) + of_struct(shape));
}

// position is the index of the first required slot left unfilled, not the number of values given:
// with four fields, the third optional and the fourth required, an array of two values reports
// "invalid length 3".
ReadError missing_value(const Reader& r, const RecordShape& shape, std::size_t position,
                        std::size_t fields, std::string_view key) {
  if (shape.wording != Wording::named_struct) return r.error("missing value " + quoted(key));
  return r.error("invalid length " + std::to_string(position) + ", " + struct_with(shape, fields));
}

ReadError too_many_values(const Reader& r, const RecordShape& shape, std::size_t fields) {
  if (shape.wording != Wording::named_struct) {
    return r.error("more values than the record has members");
  }
  return r.error("trailing values, " + struct_with(shape, fields));
}

Status read_slots(Reader& r, const RecordShape& shape, std::span<const FieldSlot> slots,
                  std::span<bool> seen) {
  const std::size_t field_count = slots.size();
  const bool from_array = shape.takes_array() && r.peek() == Kind::array;
  if (!from_array && r.peek() != Kind::object) {
    if (std::optional<ReadError> error = wrong_type(r, shape)) return fail(std::move(*error));
  }

  Status status;
  if (from_array) {
    std::size_t given = 0;
    status = r.array([&]() -> Status {
      // Checked before indexing, as slots[field_count] would lie past the end.
      if (given == field_count) return fail(too_many_values(r, shape, field_count));
      const FieldSlot& slot = slots[given];
      seen[given++] = true;
      return slot.read(r, slot.field);
    });
  } else {
    status = r.object([&](std::string_view key) -> Status {
      // The first slot with the key wins, so a table must not declare a key twice.
      for (std::size_t index = 0; index < field_count; ++index) {
        const FieldSlot& slot = slots[index];
        if (key != slot.key) continue;
        if (seen[index]) return fail(duplicate_key(r, shape, key));
        seen[index] = true;
        return slot.read(r, slot.field);
      }
      // r.object fails unless each call consumes exactly one value, so the value of an undeclared
      // key must still be stepped over.
      return r.skip();
    });
  }
  if (!status) return status;

  // Reached only once the whole value has been read, so a failure here leaves targets already
  // written.
  for (std::size_t index = 0; index < field_count; ++index) {
    if (seen[index]) continue;
    const FieldSlot& slot = slots[index];
    if (slot.presence == Presence::required) {
      return fail(from_array ? missing_value(r, shape, index, field_count, slot.key)
                             : missing_key(r, shape, slot.key));
    }
    // The target may hold an older value, so an absent optional field is cleared; a defaulted one
    // is left untouched.
    if (slot.presence == Presence::optional) slot.reset(slot.field);
  }
  return status;
}

}  // namespace zelto::core::json::record_detail
