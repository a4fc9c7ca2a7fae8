#pragma once
// A wire struct's fields, listed once for both ways: the reader reads them in list order and the
// writer writes them in the same order, so the two cannot drift apart.
//
//   template <class P>  // ParentNode, or const ParentNode for writing
//   auto parent_node_fields(P& p) {
//     return wire_fields(opaque(p.encryption_key), opaque(p.parent_hash),
//                        integers(p.unmerged_leaves));
//   }
//   read:   read_fields(reader, parent_node_fields(parent));
//   write:  write_fields(writer, parent_node_fields(parent));
//
// Only for structs that are a plain sequence of fields: one whose form depends on a value it
// holds (a leaf's source, a proposal's type) keeps its own reader and writer.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "chat-e2e/mls/wire/wire_reader.hpp"
#include "chat-e2e/mls/wire/wire_writer.hpp"

namespace zelto::mls {
namespace wire_field {

template <class U>
U read_integer(WireReader& reader) {
  static_assert(std::is_unsigned_v<U>);
  if constexpr (sizeof(U) == 1) return reader.u8();
  if constexpr (sizeof(U) == 2) return reader.u16();
  if constexpr (sizeof(U) == 4) return reader.u32();
  if constexpr (sizeof(U) == 8) return reader.u64();
}

template <class U>
void write_integer(WireWriter& writer, U value) {
  static_assert(std::is_unsigned_v<U>);
  if constexpr (sizeof(U) == 1) writer.u8(value);
  if constexpr (sizeof(U) == 2) writer.u16(value);
  if constexpr (sizeof(U) == 4) writer.u32(value);
  if constexpr (sizeof(U) == 8) writer.u64(value);
}

// The integer an enum travels as.
template <class T>
auto as_wire_integer(T value) {
  if constexpr (std::is_enum_v<T>) {
    return static_cast<std::underlying_type_t<T>>(value);
  } else {
    return value;
  }
}

// uint8 … uint64.
template <class T>
struct Integer {
  T* target;
  void read(WireReader& reader) const { *target = read_integer<std::remove_const_t<T>>(reader); }
  void write(WireWriter& writer) const { write_integer(writer, *target); }
};

// An enum or integer of which only the listed values are read; others are unknown_value.
template <class T, std::size_t N>
struct OneOf {
  using Value = std::remove_const_t<T>;
  using Wire = decltype(as_wire_integer(Value{}));

  T* target;
  std::array<Wire, N> allowed;
  const char* what;
  void read(WireReader& reader) const {
    Wire value = 0;
    if constexpr (sizeof(Wire) == 1) value = reader.u8_of(allowed, what);
    if constexpr (sizeof(Wire) == 2) value = reader.u16_of(allowed, what);
    *target = static_cast<Value>(value);
  }
  void write(WireWriter& writer) const { write_integer(writer, as_wire_integer(*target)); }
};

// A value every instance of the struct holds the same, such as the protocol version: written as
// it is, and any other value refused on reading.
struct Constant16 {
  std::uint16_t value;
  const char* what;
  void read(WireReader& reader) const { reader.u16_of({value}, what); }
  void write(WireWriter& writer) const { writer.u16(value); }
};

// opaque data<V>.
template <class T>
struct Opaque {
  T* target;
  void read(WireReader& reader) const {
    const crypto::BytesView bytes = reader.vector();
    target->assign(bytes.begin(), bytes.end());
  }
  void write(WireWriter& writer) const { writer.vector(*target); }
};

// Bytes of a length both sides know, with no header.
template <class A>
struct Fixed {
  A* target;
  void read(WireReader& reader) const {
    const crypto::BytesView bytes = reader.fixed(target->size());
    if (bytes.size() == target->size()) std::copy(bytes.begin(), bytes.end(), target->begin());
  }
  void write(WireWriter& writer) const { writer.fixed(*target); }
};

// A value of its own type, through that type's reader and writer.
template <class T, class Write, class Read>
struct Nested {
  T* target;
  Write write_value;
  Read read_value;
  void read(WireReader& reader) const { *target = read_value(reader); }
  void write(WireWriter& writer) const { write_value(writer, *target); }
};

// T items<V>, each by the item type's reader and writer.
template <class V, class Write, class Read>
struct List {
  V* target;
  Write write_item;
  Read read_item;
  void read(WireReader& reader) const {
    reader.vector_of([&](WireReader& items) { target->push_back(read_item(items)); });
  }
  void write(WireWriter& writer) const {
    writer.vector_of([&](WireWriter& items) {
      for (const auto& item : *target) write_item(items, item);
    });
  }
};

// optional<T>.
template <class O, class Write, class Read>
struct Optional {
  O* target;
  Write write_value;
  Read read_value;
  void read(WireReader& reader) const {
    if (reader.present()) *target = read_value(reader);
  }
  void write(WireWriter& writer) const { writer.optional(*target, write_value); }
};

}  // namespace wire_field

template <class... F>
struct WireFields {
  std::tuple<F...> fields;
};

template <class... F>
WireFields<F...> wire_fields(F... fields) {
  return {{std::move(fields)...}};
}

// The fields of a signed part, then those after it: a struct and the part of it its signature
// covers are listed once.
template <class... F, class... G>
WireFields<F..., G...> followed_by(WireFields<F...> first, G... then) {
  return {std::tuple_cat(std::move(first.fields), std::tuple<G...>{std::move(then)...})};
}

template <class T>
requires std::is_unsigned_v<std::remove_const_t<T>> wire_field::Integer<T> integer(T& target) {
  return {&target};
}

// one_of(m.content_type, "content type", ContentType::application, ContentType::proposal, …)
template <class T, class... V>
auto one_of(T& target, const char* what, V... allowed) {
  using Wire = typename wire_field::OneOf<T, sizeof...(V)>::Wire;
  return wire_field::OneOf<T, sizeof...(V)>{
      &target, {static_cast<Wire>(wire_field::as_wire_integer(allowed))...}, what};
}

inline wire_field::Constant16 constant_u16(std::uint16_t value, const char* what) {
  return {value, what};
}

template <class T>
wire_field::Opaque<T> opaque(T& target) {
  return {&target};
}

// A std::array of bytes.
template <class A>
wire_field::Fixed<A> fixed_bytes(A& target) {
  return {&target};
}

template <class T, class Write, class Read>
wire_field::Nested<T, Write, Read> nested(T& target, Write write_value, Read read_value) {
  return {&target, std::move(write_value), std::move(read_value)};
}

template <class V, class Write, class Read>
wire_field::List<V, Write, Read> list_of(V& target, Write write_item, Read read_item) {
  return {&target, std::move(write_item), std::move(read_item)};
}

// A list of integers of the vector's item type.
template <class V>
auto integers(V& target) {
  using U = typename std::remove_const_t<V>::value_type;
  return list_of(target, wire_field::write_integer<U>, wire_field::read_integer<U>);
}

template <class O, class Write, class Read>
wire_field::Optional<O, Write, Read> optional_of(O& target, Write write_value, Read read_value) {
  return {&target, std::move(write_value), std::move(read_value)};
}

// In list order; a failed read leaves the reader failed, as every read does.
template <class... F>
void read_fields(WireReader& reader, const WireFields<F...>& table) {
  std::apply([&](const F&... field) { (field.read(reader), ...); }, table.fields);
}

template <class... F>
void write_fields(WireWriter& writer, const WireFields<F...>& table) {
  std::apply([&](const F&... field) { (field.write(writer), ...); }, table.fields);
}

}  // namespace zelto::mls
