/*
 * Makes a batch of key packages signed with this device's key, stores their private parts and
 * returns the public messages. One transaction spans the batch, so a failure at the third package
 * also leaves the first two unstored.
 */
#include "chat-e2e/client/key_packages.hpp"

#include "base/sqlite_transaction.hpp"
#include "chat-e2e/client/device_signer.hpp"
#include "chat-e2e/client/leaf_lifetime.hpp"
#include "chat-e2e/client/mls_storage.hpp"
#include "chat-e2e/mls/framing/mls_message.hpp"

namespace zelto::chat_e2e {

E2eResult<std::vector<crypto::Bytes>> client_make_key_packages(E2eClient& client,
                                                               std::size_t count) {
  ZELTO_TRY(auto transaction, base::sqlite::Transaction::begin(client.conn));
  ZELTO_TRY(auto signer, client_load_signer(client));
  auto suite = mls::cipher_suite(client_suite(client));
  if (!suite.ok()) return fail(E2eError::unsupported_suite(client_suite(client)));
  const mls::Credential credential = device_credential(signer.identity);

  std::vector<crypto::Bytes> made;
  made.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    auto bundle = mls::make_key_package(*suite.value(), credential, signer.key_pair,
                                        leaf_lifetime(client), client.provider.random());
    if (!bundle.ok()) return fail(E2eError::mls_failure(bundle.error().text));
    // Stored before encoding: a package handed out without its private keys here could never open
    // a Welcome.
    if (auto stored = mls_store_key_package(client.conn, bundle.value()); !stored.ok()) {
      return fail(E2eError::mls_failure(stored.error().text()));
    }
    auto encoded = mls::encode_mls_message(mls::MLSMessage{bundle.value().key_package.content()});
    if (!encoded.ok()) return fail(E2eError::mls_failure(encoded.error().text));
    made.push_back(std::move(encoded).value());
  }
  // The messages are returned only once the private keys are committed. A count of zero commits
  // nothing new and returns an empty list.
  ZELTO_TRY_VOID(transaction.commit());
  return made;
}

}  // namespace zelto::chat_e2e
