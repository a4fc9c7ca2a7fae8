#pragma once
// The history move record of device linking, `Moved`: the old device's pages of its encrypted
// history (`MovedPage`) and the new device's list of the chats it has joined (`MovedJoined`),
// written as compact JSON with the variant in the key "k". The frame channel carries the text as
// the data of its inner message of type 3, so the server sees it only sealed.
//
// It carries message text in the clear: the record's texts and the JSON text sit in memory that
// is wiped when it is given up.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/wiping_allocator.hpp"
#include "chat-e2e/crypto/bytes.hpp"
#include "chat-e2e/formats/e2e_result.hpp"

namespace zelto::chat_e2e {

// One row of the encrypted history, as the e2e_message table holds it.
struct MovedMessage {
  std::string id;               // UUID text, lower-case hyphenated once read
  std::string conversation_id;  // UUID text, likewise
  std::int64_t seq = 0;
  std::string sender;  // the sender column's text as stored
  std::int64_t created_at_ms = 0;
  // The stored body in standard base64; none for a deleted row or a row without a body.
  std::optional<base::WipingString> body;
  bool deleted = false;
  std::int64_t changed_seq = 0;
  base::WipingString search_key;  // empty for a deleted row

  bool operator==(const MovedMessage&) const = default;
};

// Old to new: one batch of history rows (newest first), and the number of rows the whole
// history held when the move began.
struct MovedPage {
  std::uint64_t total = 0;
  base::WipingVector<MovedMessage> items;

  bool operator==(const MovedPage&) const = default;
};

// New to old: the encrypted chats the new device has joined, as UUID texts.
struct MovedJoined {
  std::vector<std::string> chats;

  bool operator==(const MovedJoined&) const = default;
};

using Moved = std::variant<MovedPage, MovedJoined>;

// The record's compact JSON text, keys in their fixed order, "body" only where there is one. The
// frame channel sends these bytes as the data of its inner message of type 3.
crypto::SecretBytes moved_write(const Moved& record);

// Strict: exactly one JSON object, keys in any order, "k" exactly once, required keys exactly
// once, a repeated known key of an item refused (also after null), integers without fraction or
// exponent within their range, ids as UUID text (kept lower-case hyphenated), unknown keys
// skipped. Every failure is the malformed error of "history move record" with a detail that
// names no part of the input; the link steps answer any of them as a broken link.
E2eResult<Moved> moved_read(crypto::BytesView data);

}  // namespace zelto::chat_e2e
