#pragma once
// A SHA-256 fed piece by piece as a body arrives, so that no second pass over the file is needed.

#include <memory>
#include <string>
#include <string_view>

namespace zelto::chat {

class Sha256Stream {
 public:
  Sha256Stream();
  ~Sha256Stream();
  Sha256Stream(const Sha256Stream&) = delete;
  Sha256Stream& operator=(const Sha256Stream&) = delete;

  void update(std::string_view bytes);
  // 64 lower-case hexadecimal digits; the stream is spent afterwards.
  std::string finish_hex();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

// Whether the digest equals the record's text, ignoring ASCII letter case.
bool sha256_hex_matches(std::string_view digest_hex, std::string_view expected);

}  // namespace zelto::chat
