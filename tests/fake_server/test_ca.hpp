#pragma once
// Certificates made at test time: a CA and leaf certificates it signs, for the fake server's
// TLS. Keys are EC P-256. Nothing is written to disk.

#include <chrono>
#include <string>
#include <vector>

namespace zelto::fake {

struct LeafOptions {
  std::vector<std::string> dns_names{"localhost"};
  std::vector<std::string> ip_addresses{"127.0.0.1"};
  bool expired = false;  // valid only in the past, for refusal tests
};

struct TestLeaf {
  std::string cert_pem;
  std::string key_pem;
};

class TestCa {
 public:
  // Throws std::runtime_error when OpenSSL fails.
  static TestCa create(std::string common_name = "Zelto Test CA");

  const std::string& cert_pem() const { return cert_pem_; }
  const std::string& key_pem() const { return key_pem_; }

  // A server certificate signed by this CA, for 127.0.0.1 and localhost unless told otherwise.
  TestLeaf issue_leaf(const LeafOptions& options = {}) const;

 private:
  TestCa(std::string cert_pem, std::string key_pem);

  std::string cert_pem_;
  std::string key_pem_;
};

// The PEM of a fresh CA that signed nothing a fake server uses: a client trusting only this
// must refuse the server.
std::string unrelated_ca_pem();

}  // namespace zelto::fake
