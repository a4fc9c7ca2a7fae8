#pragma once
// The content of the session's secret-store item: the access token, the signed-in account's
// local-store key and user id, and the signed-out accounts whose encrypted history stays on this
// computer with their keys. Its text is a compact JSON object, or, in older items, the bare token.

#include "base/secret.hpp"
#include "core/session/session_keychain.hpp"

namespace zelto::core {

// The record is the one the session operations hold (core/session/session_keychain.hpp); these are
// its names as the item's text form knows them.
using Kept = KeptAccount;
using StoredSession = SessionItem;

// Never fails: a text that is not a readable item of this shape is a bare token, a key that is not
// exactly 32 bytes of canonical base64 is dropped, and so is a kept entry with such a key. An item
// with an empty token carries no current account: its user and key move into the kept list
// (unless that user is already listed). The text is wiped.
StoredSession stored_session_read(base::SecretString text);

// {"t":...,"k":base64 or null,"u":uuid or null} and "p":[{"u":...,"k":...}] when some account is
// kept. The caller hands the text to the secret store; it wipes itself when dropped.
base::SecretString stored_session_write(const StoredSession& session);

}  // namespace zelto::core
