// The generator beside OpenSSL's own HMAC_DRBG, fed the same entropy, nonce and personalisation
// through its test source: the two outputs must agree byte for byte, request by request. (Without
// a personalisation OpenSSL puts in its own, so the test always gives one.)
#include "chat-e2e/client/hmac_drbg.hpp"

#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <memory>
#include <vector>

namespace zelto::chat_e2e {
namespace {

// Lets unique_ptr release the context through OpenSSL's own function, on early returns too.
struct RandFree {
  void operator()(EVP_RAND_CTX* ctx) const { EVP_RAND_CTX_free(ctx); }
};
using RandCtx = std::unique_ptr<EVP_RAND_CTX, RandFree>;

// Returns null when this OpenSSL offers no generator of that name. The fetched EVP_RAND can be
// freed at once, as the context holds its own reference. A parent, if given, is where the new
// generator draws its seed.
RandCtx new_ctx(const char* name, EVP_RAND_CTX* parent) {
  EVP_RAND* rand = EVP_RAND_fetch(nullptr, name, nullptr);
  if (!rand) return nullptr;
  RandCtx ctx(EVP_RAND_CTX_new(rand, parent));
  EVP_RAND_free(rand);
  return ctx;
}

// OpenSSL's HMAC_DRBG over SHA-256, instantiated from exactly these bytes.
struct OpenSslDrbg {
  // Members are destroyed in reverse order, so drbg goes before the source it draws on.
  RandCtx source;
  RandCtx drbg;

  OpenSslDrbg(std::vector<std::uint8_t> entropy, std::vector<std::uint8_t> nonce,
              std::vector<std::uint8_t> personalisation) {
    // A constructor cannot return an error, so each failure leaves drbg null and the test checks
    // for that before generating.
    source = new_ctx("TEST-RAND", nullptr);
    if (!source) return;
    unsigned int strength = 256;
    // The parameters point into the vectors without copying, so these must stay alive until the
    // instantiate call has returned.
    OSSL_PARAM source_params[] = {
        OSSL_PARAM_construct_uint(OSSL_RAND_PARAM_STRENGTH, &strength),
        OSSL_PARAM_construct_octet_string(OSSL_RAND_PARAM_TEST_ENTROPY, entropy.data(),
                                          entropy.size()),
        OSSL_PARAM_construct_octet_string(OSSL_RAND_PARAM_TEST_NONCE, nonce.data(), nonce.size()),
        OSSL_PARAM_construct_end()};
    if (EVP_RAND_instantiate(source.get(), strength, 0, nullptr, 0, source_params) != 1) {
      source.reset();
      return;
    }
    drbg = new_ctx("HMAC-DRBG", source.get());
    if (!drbg) return;
    // Writable arrays, because the constructor function takes a non-const char pointer. The length
    // 0 makes it measure the string itself.
    char mac[] = "HMAC";
    char digest[] = "SHA256";
    OSSL_PARAM drbg_params[] = {OSSL_PARAM_construct_utf8_string(OSSL_DRBG_PARAM_MAC, mac, 0),
                                OSSL_PARAM_construct_utf8_string(OSSL_DRBG_PARAM_DIGEST, digest, 0),
                                OSSL_PARAM_construct_end()};
    // Entropy and nonce are not passed here: the generator fetches them from its parent, and only
    // the personalisation comes in directly.
    if (EVP_RAND_instantiate(drbg.get(), 256, 0, personalisation.data(), personalisation.size(),
                             drbg_params) != 1) {
      drbg.reset();
    }
  }

  std::vector<std::uint8_t> generate(std::size_t size) {
    std::vector<std::uint8_t> out(size);
    if (EVP_RAND_generate(drbg.get(), out.data(), out.size(), 256, 0, nullptr, 0) != 1) {
      // An empty result cannot equal any expected output, since each request asks for at least one
      // byte.
      out.clear();
    }
    return out;
  }
};

// Values wrap past 0xff. With size 32 and start 0x20 the bytes run from 0x20 to 0x3f.
std::vector<std::uint8_t> counting(std::size_t size, std::uint8_t start) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(start + i);
  return bytes;
}

TEST(HmacDrbg, agrees_with_openssls_generator_request_by_request) {
  // The three inputs share no byte value (0x00 to 0x1f, 0x20 to 0x3f, 0x40 to 0x5d), so mixing
  // them up would change the output.
  const std::vector<std::uint8_t> entropy = counting(32, 0x00);
  const std::vector<std::uint8_t> nonce = counting(32, 0x20);
  const std::vector<std::uint8_t> personalisation = counting(30, 0x40);
  OpenSslDrbg peer(entropy, nonce, personalisation);
  ASSERT_TRUE(peer.drbg) << "OpenSSL's HMAC-DRBG could not be instantiated";

  HmacDrbg ours(entropy, nonce, personalisation);
  // Sizes off the 32-byte block, one byte, and the largest single request.
  for (std::size_t size : {32u, 1u, 33u, 100u, 65'536u, 7u}) {
    SCOPED_TRACE(size);
    std::vector<std::uint8_t> mine(size);
    ours.fill(mine);
    EXPECT_EQ(mine, peer.generate(size));
  }
}

TEST(HmacDrbg, a_fill_past_one_request_is_split_into_requests_of_the_largest_size) {
  const std::vector<std::uint8_t> seed = counting(32, 0x11);
  // OpenSSL is not involved here, so the personalisation may be empty. Both start from the same
  // seed and differ only in how they are asked.
  HmacDrbg whole(seed, seed, {});
  HmacDrbg parts(seed, seed, {});
  // 65,546 bytes must equal a request of 65,536 followed by one of 10. The state is updated after
  // each request, so a split elsewhere would give other bytes.
  std::vector<std::uint8_t> at_once(65'536 + 10);
  whole.fill(at_once);
  std::vector<std::uint8_t> first(65'536), second(10);
  parts.fill(first);
  parts.fill(second);
  first.insert(first.end(), second.begin(), second.end());
  EXPECT_EQ(at_once, first);
}

}  // namespace
}  // namespace zelto::chat_e2e
