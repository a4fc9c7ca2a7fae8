#pragma once
// An update feed over HTTPS: the release document at "/latest.json", the package and its
// signature file beside it, each with a scripted status, on a fake server whose certificate
// the given test CA signs.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "tests/fake_server/fake_server.hpp"

namespace zelto::fake {

class ReleaseFeed {
 public:
  explicit ReleaseFeed(std::shared_ptr<const TestCa> ca);

  std::string endpoint() const;     // the release document's address
  std::string package_url() const;  // the package's address, for the document's `url`

  // What the routes answer; the document's status 204 sends no body.
  void set_document(std::string json, std::uint16_t status = 200);
  void set_package(std::string bytes, std::uint16_t status = 200);
  void set_signature_file(std::string text, std::uint16_t status = 200);

  FakeServer& server() { return server_; }

 private:
  struct Answer {
    std::uint16_t status = 404;
    std::string body;
  };
  FakeResponse answer(const Answer ReleaseFeed::*which, std::string content_type) const;

  mutable std::mutex mutex_;
  Answer document_;
  Answer package_;
  Answer signature_;
  FakeServer server_;
};

}  // namespace zelto::fake
