#pragma once
// A whole value to bytes and back: the decoders of single structures share the rule that the
// input holds that one value and nothing after it.

#include <type_traits>

#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/mls/wire/error.hpp"
#include "chat-e2e/mls/wire/wire_reader.hpp"
#include "chat-e2e/mls/wire/wire_writer.hpp"

namespace zelto::mls {

template <class Write>
Result<crypto::Bytes> encode_value(Write&& write) {
  WireWriter writer;
  write(writer);
  return writer.finish();
}

// read(reader) gives the value; any read error, or a byte left over, is the result's error.
template <class Read>
Result<std::invoke_result_t<Read&, WireReader&>> decode_value(crypto::BytesView input,
                                                              Read&& read) {
  WireReader reader(input);
  auto value = read(reader);
  ZELTO_TRY_VOID(reader.finish());
  return value;
}

}  // namespace zelto::mls
