#pragma once
// Where the MLS layer's values live: tables of their own in the state database, reached through
// the client's connection so that their writes share the client's transactions. The client's own
// SQL never names them. Each migration is applied once, in version order, and noted in the
// storage's history table.

#include <optional>

#include "base/sqlite.hpp"
#include "chat-e2e/formats/e2e_result.hpp"
#include "chat-e2e/mls/group/group.hpp"
#include "chat-e2e/mls/key_packages/new_key_package.hpp"
#include "chat-e2e/mls/key_packages/signature_key.hpp"

namespace zelto::chat_e2e {

// Storage failures name the migration that failed.
E2eStatus mls_storage_migrate(base::sqlite::Db& connection);

// A group's whole state, its pending commit among it, by its group id.
E2eStatus mls_store_group(base::sqlite::Db& connection, const mls::Group& group);
// None when the storage holds no group of this id.
E2eResult<std::optional<mls::Group>> mls_load_group(base::sqlite::Db& connection,
                                                    crypto::BytesView group_id);
E2eStatus mls_delete_group(base::sqlite::Db& connection, crypto::BytesView group_id);

// A key package with its private keys, by its reference, until a Welcome uses it.
E2eStatus mls_store_key_package(base::sqlite::Db& connection, const mls::NewKeyPackage& bundle);
// None when no package of this reference is stored.
E2eResult<std::optional<mls::NewKeyPackage>> mls_load_key_package(base::sqlite::Db& connection,
                                                                  crypto::BytesView ref);
E2eStatus mls_delete_key_package(base::sqlite::Db& connection, crypto::BytesView ref);

// A signature key pair, found by its public key and scheme; its serialised form is wiped once
// written or read.
E2eStatus mls_store_signature_key_pair(base::sqlite::Db& connection,
                                       const mls::SignatureKeyPair& key_pair);
// None when no pair is stored under the key, or the stored one does not read back.
E2eResult<std::optional<mls::SignatureKeyPair>> mls_load_signature_key_pair(
    base::sqlite::Db& connection, crypto::BytesView public_key);

}  // namespace zelto::chat_e2e
