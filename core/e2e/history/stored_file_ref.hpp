#pragma once
// A file of an encrypted message between its two forms: the payload's file reference, which
// fetching and decrypting need, and the stored record the local history keeps of it.

#include <optional>

#include "chat-e2e/formats/payload.hpp"
#include "core/store/stored_file.hpp"

namespace zelto::e2e {

// Field by field, the thumbnail (and its own) included.
core::StoredFile stored_file_from_ref(const chat_e2e::FileRef& file);

// None unless the key and the digest are 32 bytes each, the thumbnail's too: a stored record is
// read with byte fields of any length.
std::optional<chat_e2e::FileRef> stored_file_to_ref(const core::StoredFile& file);

}  // namespace zelto::e2e
