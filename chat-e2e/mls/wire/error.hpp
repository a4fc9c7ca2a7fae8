#pragma once
// The failures of the MLS layer, as values with a code to act on and a text to show.

#include <string>

#include "chat-e2e/crypto/error.hpp"

namespace zelto::mls {

enum class ErrorCode {
  truncated,           // the input ends inside a value
  non_minimal_length,  // a vector length written in more bytes than it needs
  leftover_bytes,      // bytes after the last value
  unknown_value,       // an enum or presence byte with a value that is not allowed there
  too_long,            // a vector longer than its length header can say
  wrong_suite,         // a cipher suite this system does not run
  crypto_failure,      // a primitive refused its input
  decryption_failed,   // a ciphertext that does not open under the key
  generation_used,     // a message key handed out before, or fallen out of the window
  generation_too_far,  // a message key further ahead than the ratchet will go

  // Leaf nodes, key packages and the ratchet tree.
  unsupported_credential,  // a credential type other than basic
  bad_signature,           // a signature that does not verify under the key it names
  invalid_leaf_node,       // a leaf node whose source, lifetime or capabilities do not hold
  invalid_key_package,     // a key package of another version, or with the same init and leaf key
  tree_invalid,            // a ratchet tree whose hashes, keys or shape do not hold
  path_invalid,            // an update path that does not fit the tree or does not open

  // Messages, proposals, commits and Welcomes.
  unknown_proposal_type,  // a proposal type this system does not read
  psk_not_supported,      // a pre-shared key proposal or secret
  reinit_not_supported,   // a ReInit proposal
  wrong_group,            // a message for another group
  wrong_epoch,            // a message for another epoch of the group
  wrong_sender,           // a sender that may not send this content in this form
  bad_membership_tag,     // a public message's membership tag that does not match
  bad_confirmation_tag,   // a commit's or GroupInfo's confirmation tag that does not match
  bad_padding,            // padding of a private message that is not all zeros
  not_for_this_member,    // a Welcome with no secrets for the key package given
  commit_pending,         // a commit asked for while one waits to be merged, or none to merge
  invalid_commit,         // a commit of no proposals, or proposals the group cannot apply
  invalid_proposal,       // a proposal the group cannot take, or a reference to none it holds
  unknown_member,         // a leaf index or sender that is no member of the group
  invalid_group_state,    // a stored group state that does not read back as one
  own_message,            // a message this member sent itself, whose key it no longer holds
};

struct Error {
  ErrorCode code;
  std::string text;
};

template <class T>
using Result = base::Result<T, Error>;
using Status = base::Result<void, Error>;
using base::fail;

// A primitive's failure seen from this layer: authentication failures keep their meaning.
inline Error from_crypto(const crypto::Error& error) {
  return {error.code == crypto::ErrorCode::decryption_failed ? ErrorCode::decryption_failed
                                                             : ErrorCode::crypto_failure,
          error.text};
}

}  // namespace zelto::mls
