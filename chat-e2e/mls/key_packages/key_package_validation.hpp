#pragma once
// Whether another client's key package may be added to a group (RFC 9420 section 10.1): the
// version, the group's suite, the package's and its leaf's signatures, a key package leaf inside
// its lifetime, and an init key distinct from the leaf's encryption key.

#include <cstdint>

#include "chat-e2e/mls/key_packages/key_package.hpp"
#include "chat-e2e/mls/wire/error.hpp"

namespace zelto::mls {

// wrong_suite for a suite this system does not run or other than the group's, never read as
// another; invalid_key_package, invalid_leaf_node or bad_signature for the rest. A package that
// holds becomes a KeyPackage, the only kind a group adds.
Result<KeyPackage> validate_key_package(KeyPackageIn key_package, std::uint16_t group_suite,
                                        std::uint64_t now);
// The same rules for a KeyPackage already made or validated, whose two signatures are not
// verified again: the rest (the suite, the lifetime at `now`) may differ since.
Status revalidate_key_package(const KeyPackage& key_package, std::uint16_t group_suite,
                              std::uint64_t now);

}  // namespace zelto::mls
