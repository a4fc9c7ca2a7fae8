/*
 * Builds the answers a test scripts and turns their status and headers into the bytes of an
 * HTTP/1.1 head. The factories fill a FakeResponse, the with_ methods adjust it in a chain, and
 * response_head adds framing headers where the test has set none. The body is not part of the
 * head: the sender appends it, and must use status_has_body as response_head does, so that both
 * agree.
 */
#include <boost/beast/http/status.hpp>

#include "tests/fake_server/request_parts.hpp"
#include "tests/fake_server/response_wire.hpp"

namespace zelto::fake {
namespace {

// lower_name must already be lower case, since only the stored name is folded.
bool has_header(const FakeResponse& response, std::string_view lower_name) {
  for (const auto& h : response.headers) {
    if (lower_case(h.name) == lower_name) return true;
  }
  return false;
}

std::string json_quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // Only the quote and the backslash are escaped, which is enough for plain codes: a"b becomes
    // "a\"b".
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

}  // namespace

FakeResponse FakeResponse::json(std::uint16_t status, std::string body) {
  FakeResponse response;
  response.status = status;
  response.headers.push_back({"Content-Type", "application/json"});
  response.body = std::move(body);
  return response;
}

FakeResponse FakeResponse::text(std::uint16_t status, std::string body, std::string content_type) {
  FakeResponse response;
  response.status = status;
  response.headers.push_back({"Content-Type", std::move(content_type)});
  response.body = std::move(body);
  return response;
}

FakeResponse FakeResponse::empty(std::uint16_t status) {
  FakeResponse response;
  response.status = status;
  return response;
}

FakeResponse FakeResponse::problem(std::uint16_t status, std::string_view code) {
  FakeResponse response;
  response.status = status;
  response.headers.push_back({"Content-Type", "application/problem+json"});
  response.body = "{\"status\":" + std::to_string(status) + ",\"code\":" + json_quoted(code) + "}";
  return response;
}

FakeResponse FakeResponse::redirect(std::string location, std::uint16_t status) {
  FakeResponse response;
  response.status = status;
  response.headers.push_back({"Location", std::move(location)});
  return response;
}

FakeResponse FakeResponse::close_without_answer() {
  FakeResponse response;
  response.fault = FakeFault::close_before_headers;
  return response;
}

FakeResponse FakeResponse::hang() {
  FakeResponse response;
  // A delay of forever is a marker the server checks for, not a length of time it adds to the
  // clock.
  response.delay = forever;
  return response;
}

FakeResponse& FakeResponse::with_header(std::string name, std::string value) & {
  headers.push_back({std::move(name), std::move(value)});
  return *this;
}

// On a temporary the result is a reference to that same temporary, so it must be stored or passed
// on within the same expression.
FakeResponse&& FakeResponse::with_header(std::string name, std::string value) && {
  headers.push_back({std::move(name), std::move(value)});
  return std::move(*this);
}

FakeResponse& FakeResponse::with_delay(std::chrono::milliseconds wait) & {
  delay = wait;
  return *this;
}

FakeResponse&& FakeResponse::with_delay(std::chrono::milliseconds wait) && {
  delay = wait;
  return std::move(*this);
}

bool status_has_body(std::uint16_t status) {
  // Statuses 1xx, 204 and 304 end at the blank line; body bytes after them would be read as the
  // start of the next answer.
  return !(status < 200 || status == 204 || status == 304);
}

std::string response_head(const FakeResponse& response, bool closing) {
  namespace http = boost::beast::http;
  const std::string_view reason = http::obsolete_reason(http::int_to_status(response.status));
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " +
                     std::string(reason.empty() ? "Unknown" : reason) + "\r\n";
  for (const auto& h : response.headers) {
    head += h.name + ": " + h.value + "\r\n";
  }
  // A length the test set itself is kept, even one that does not match the body. The size is also
  // announced for a HEAD request, whose body the server holds back.
  if (status_has_body(response.status) && !has_header(response, "content-length") &&
      !has_header(response, "transfer-encoding")) {
    head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  }
  if (closing && !has_header(response, "connection")) {
    head += "Connection: close\r\n";
  }
  head += "\r\n";
  return head;
}

}  // namespace zelto::fake
