#pragma once
// A member of the group tests: its signature key and a key package valid at `now`.

#include <string_view>

#include "chat-e2e/mls/key_packages/new_key_package.hpp"

namespace zelto::test {

constexpr mls::Lifetime lifetime{1000, 2000};
constexpr std::uint64_t now = 1500;

inline crypto::Bytes text(std::string_view s) { return crypto::Bytes(s.begin(), s.end()); }

struct KeyPackageOwner {
  KeyPackageOwner(const mls::CipherSuite& suite, std::string_view name, base::RandomSource& random)
      : signature_key(mls::generate_signature_key_pair(random).value()),
        key_package(
            mls::make_key_package(suite, {text(name)}, signature_key, lifetime, random).value()) {}
  mls::SignatureKeyPair signature_key;
  mls::NewKeyPackage key_package;
};

}  // namespace zelto::test
