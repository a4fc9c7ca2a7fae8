/*
 * Runs a fake HTTPS server with fixed paths for a release document, a package and its signature.
 * The setters store a status and body under the mutex, and each request reads the current value,
 * so a test can change an answer while the server runs. Until something is set, a path answers
 * with the default status of its slot.
 */
#include "tests/fake_server/release_feed.hpp"

#include <utility>

#include "tests/fake_server/test_ca.hpp"

namespace zelto::fake {
namespace {

constexpr const char* package_path = "/releases/zelto-x86_64.AppImage";
constexpr const char* signature_path = "/releases/zelto-x86_64.AppImage.minisig";

FakeServerOptions options_with(std::shared_ptr<const TestCa> ca) {
  FakeServerOptions options;
  options.ca = std::move(ca);
  return options;
}

}  // namespace

// The server is the last member declared, so the mutex and answers its handlers use are built
// before it and destroyed after it.
ReleaseFeed::ReleaseFeed(std::shared_ptr<const TestCa> ca) : server_(options_with(std::move(ca))) {
  server_.route("GET", "/latest.json", [this](const CapturedRequest&) {
    return answer(&ReleaseFeed::document_, "application/json");
  });
  server_.route("GET", package_path, [this](const CapturedRequest&) {
    return answer(&ReleaseFeed::package_, "application/octet-stream");
  });
  server_.route("GET", signature_path, [this](const CapturedRequest&) {
    return answer(&ReleaseFeed::signature_, "text/plain");
  });
  // Started only once the routes are in place, so no early request can miss them.
  server_.start();
}

std::string ReleaseFeed::endpoint() const { return server_.base_url() + "latest.json"; }

std::string ReleaseFeed::package_url() const {
  // The base URL is taken to end in a slash, so the path's own leading slash is dropped.
  return server_.base_url() + std::string(package_path).substr(1);
}

void ReleaseFeed::set_document(std::string json, std::uint16_t status) {
  std::lock_guard lock(mutex_);
  document_ = {status, std::move(json)};
}

void ReleaseFeed::set_package(std::string bytes, std::uint16_t status) {
  std::lock_guard lock(mutex_);
  package_ = {status, std::move(bytes)};
}

void ReleaseFeed::set_signature_file(std::string text, std::uint16_t status) {
  std::lock_guard lock(mutex_);
  signature_ = {status, std::move(text)};
}

// The member pointer picks the slot, letting the three routes share one locked read.
FakeResponse ReleaseFeed::answer(const Answer ReleaseFeed::*which, std::string content_type) const {
  std::lock_guard lock(mutex_);
  const Answer& scripted = this->*which;
  if (scripted.status == 204) return FakeResponse::empty(204);
  return FakeResponse::text(scripted.status, scripted.body, std::move(content_type));
}

}  // namespace zelto::fake
