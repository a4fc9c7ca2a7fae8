/*
 * Reads public-key and signature texts and checks them with libsodium's Ed25519. The readers check
 * line counts, prefixes, lengths and algorithm marks before they copy bytes into fixed arrays, so
 * the verifiers work on fields of known size. Both file verifiers check the key id and the trusted
 * comment before the file signature. A prehashed signature covers the 64-byte hash, which the
 * hasher can build piece by piece, and a legacy one covers the file's own bytes.
 */
#include "desktop/update/minisign.hpp"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <sodium.h>

#include "core/base/base64.hpp"

namespace zelto::desktop {
namespace {

constexpr std::string_view untrusted_prefix = "untrusted comment: ";
constexpr std::string_view trusted_prefix = "trusted comment: ";

std::span<const unsigned char> as_bytes(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// The file's lines without their "\n" (or "\r\n"); a last line may lack its end.
std::vector<std::string_view> split_lines(std::string_view text) {
  // The views point into `text`, which must outlive them. "a\r\nb\n" gives "a" and "b": a closing
  // newline adds no line, but a blank line counts, and so can break the exact counts the readers
  // ask for.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// libsodium gets bare pointers and reads 64 signature bytes whatever the span's size, so callers
// must pass a full 64-byte array.
bool ed25519_holds(std::span<const unsigned char> signature, std::span<const unsigned char> message,
                   const MinisignPublicKey& key) {
  return crypto_sign_verify_detached(signature.data(), message.data(), message.size(),
                                     key.key.data()) == 0;
}

}  // namespace

core::Result<void, std::string> minisign_verify_trusted_comment(
    const MinisignPublicKey& key, const MinisignSignature& signature) {
  // Returns 1 when the library is already initialised, so only a negative value is a failure and
  // repeated calls are fine.
  if (sodium_init() < 0) return core::fail(std::string("libsodium could not start"));
  // The id only tells which key was used and gives a clearer message; the proof is the Ed25519
  // check below.
  if (signature.key_id != key.key_id) {
    return core::fail(std::string("the signature was made with another key"));
  }
  // The signed message is the 64 signature bytes followed directly by the comment text. This order
  // is part of the format, and it ties the comment to this one file signature.
  std::vector<unsigned char> signed_comment(signature.signature.begin(), signature.signature.end());
  auto comment = as_bytes(signature.trusted_comment);
  signed_comment.insert(signed_comment.end(), comment.begin(), comment.end());
  if (!ed25519_holds(signature.global_signature, signed_comment, key)) {
    return core::fail(std::string("the trusted comment of the signature does not verify"));
  }
  return {};
}

namespace {

core::Result<void, std::string> file_signature_fails() {
  return core::fail(std::string("the signature does not match the file"));
}

}  // namespace

core::Result<std::string, std::string> minisign_base64_decode(std::string_view text) {
  // One text form per key or signature: libsodium's decoder takes bytes above 0x7f as digits.
  auto bytes = core::base64_decode(text);
  if (!bytes) return core::fail(std::string("not valid base64"));
  return std::string(bytes->begin(), bytes->end());
}

core::Result<MinisignPublicKey, std::string> minisign_read_public_key(std::string_view file_text) {
  auto lines = split_lines(file_text);
  if (lines.size() != 2 || !lines[0].starts_with(untrusted_prefix)) {
    return core::fail(std::string("not a minisign public key"));
  }
  auto decoded = minisign_base64_decode(lines[1]);
  if (!decoded) return core::fail("public key: " + decoded.error());
  const std::string& bytes = *decoded;
  // 2 bytes of algorithm, 8 of key id and 32 of key make 42, hence the offsets 2 and 10 below.
  if (bytes.size() != 42) return core::fail(std::string("public key: wrong length"));
  // Keys carry "Ed" for both kinds of signature; the "ED" mark appears on signatures only.
  if (bytes.compare(0, 2, "Ed") != 0) {
    return core::fail(std::string("public key: unknown algorithm"));
  }
  MinisignPublicKey key;
  std::memcpy(key.key_id.data(), bytes.data() + 2, key.key_id.size());
  std::memcpy(key.key.data(), bytes.data() + 10, key.key.size());
  return key;
}

core::Result<MinisignSignature, std::string> minisign_read_signature(std::string_view file_text) {
  auto lines = split_lines(file_text);
  if (lines.size() != 4 || !lines[0].starts_with(untrusted_prefix) ||
      !lines[2].starts_with(trusted_prefix)) {
    return core::fail(std::string("not a minisign signature"));
  }
  auto decoded = minisign_base64_decode(lines[1]);
  if (!decoded) return core::fail("signature: " + decoded.error());
  const std::string& bytes = *decoded;
  // 2 bytes of algorithm, 8 of key id and 64 of signature make 74.
  if (bytes.size() != 74) return core::fail(std::string("signature: wrong length"));
  MinisignSignature signature;
  // The case of the second letter decides whether the hash or the file itself is verified later.
  if (bytes.compare(0, 2, "ED") == 0) {
    signature.prehashed = true;
  } else if (bytes.compare(0, 2, "Ed") == 0) {
    signature.prehashed = false;
  } else {
    return core::fail(std::string("signature: unknown algorithm"));
  }
  std::memcpy(signature.key_id.data(), bytes.data() + 2, signature.key_id.size());
  std::memcpy(signature.signature.data(), bytes.data() + 10, signature.signature.size());
  // Kept untrimmed after the prefix, because the global signature covers these exact bytes.
  signature.trusted_comment = std::string(lines[2].substr(trusted_prefix.size()));

  auto global = minisign_base64_decode(lines[3]);
  if (!global) return core::fail("global signature: " + global.error());
  // Must come before the copy, which takes its length from the decoded data and writes into a
  // 64-byte array.
  if (global->size() != signature.global_signature.size()) {
    return core::fail(std::string("global signature: wrong length"));
  }
  std::memcpy(signature.global_signature.data(), global->data(), global->size());
  return signature;
}

core::Result<void, std::string> minisign_verify(const MinisignPublicKey& key,
                                                const MinisignSignature& signature,
                                                std::span<const unsigned char> file) {
  // Hashes the whole file and joins the path used for files hashed while being read, so both end
  // in the same checks.
  if (signature.prehashed) {
    Blake2b512 hasher;
    hasher.update(file);
    return minisign_verify_hashed(key, signature, hasher.finish());
  }
  if (auto checked = minisign_verify_trusted_comment(key, signature); !checked) return checked;
  if (!ed25519_holds(signature.signature, file, key)) return file_signature_fails();
  return {};
}

core::Result<void, std::string> minisign_verify_hashed(const MinisignPublicKey& key,
                                                       const MinisignSignature& signature,
                                                       const MinisignHash& file_hash) {
  if (!signature.prehashed) {
    return core::fail(std::string("a legacy signature needs the whole file"));
  }
  if (auto checked = minisign_verify_trusted_comment(key, signature); !checked) return checked;
  // The message is the 64 raw hash bytes, not their hex text.
  if (!ed25519_holds(signature.signature, file_hash, key)) return file_signature_fails();
  return {};
}

struct Blake2b512::State {
  crypto_generichash_state hash;
};

Blake2b512::Blake2b512() : state_(std::make_unique<State>()) {
  // A constructor has no result to return a failure in.
  if (sodium_init() < 0) std::abort();  // libsodium cannot run on this machine at all
  // No key is used. The output length is an input to BLAKE2b itself, so it must match the length
  // asked for in `finish`.
  crypto_generichash_init(&state_->hash, nullptr, 0, minisign_hash_bytes);
}

Blake2b512::~Blake2b512() = default;
// A moved-from hasher has no state left: it may be destroyed or assigned to, but not updated or
// finished.
Blake2b512::Blake2b512(Blake2b512&&) noexcept = default;
Blake2b512& Blake2b512::operator=(Blake2b512&&) noexcept = default;

// How the bytes are split does not matter: "ab" then "c" hashes like "abc".
void Blake2b512::update(std::span<const unsigned char> bytes) {
  crypto_generichash_update(&state_->hash, bytes.data(), bytes.size());
}

// Ends the hash: call it once, after the last `update`, and use a new object for the next file.
MinisignHash Blake2b512::finish() {
  MinisignHash hash{};
  crypto_generichash_final(&state_->hash, hash.data(), hash.size());
  return hash;
}

}  // namespace zelto::desktop
