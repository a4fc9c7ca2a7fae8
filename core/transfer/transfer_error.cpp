/*
 * Sorts HTTP answers to transfer requests into successes and kinds of failure. Statuses 200 to 299
 * pass the response on; the rest are judged in a fixed order, first 429, then a problem described
 * in the body, then the bare status. Rate limiting, conflict and absence have kinds of their own
 * so that a caller can react to them, and other failures travel as core errors.
 */
#include "core/transfer/transfer_error.hpp"

#include <algorithm>
#include <string_view>

#include "base/overloaded.hpp"
#include "core/base/error_codes.hpp"
#include "core/records/problem.hpp"

namespace zelto::core {
namespace {

constexpr std::uint32_t default_retry_seconds = 5;
constexpr std::uint32_t max_retry_seconds = 60;

// Bytes above 0x7e fail whether char is signed or not, being either negative or too large.
bool visible_ascii_or_tab(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == '\t' || (c >= 0x20 && c <= 0x7e); });
}

TransferError core(CoreError error) { return TransferError{std::move(error)}; }

}  // namespace

std::uint32_t transfer_retry_after_seconds(const HttpResponse& response) {
  auto value = response.header("retry-after");
  if (!value || !visible_ascii_or_tab(*value)) return default_retry_seconds;
  std::string_view text = *value;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) return default_retry_seconds;
  // Holding the value at 61 keeps the arithmetic from overflowing however many digits arrive.
  // "120" runs 1, 12, 61 and returns 60. Later characters are still checked, so "999x" gives the
  // default of 5.
  std::uint64_t seconds = 0;
  for (char c : text) {
    // Only whole seconds are understood; a date, a sign or a fraction ends here with the default.
    if (c < '0' || c > '9') return default_retry_seconds;
    // Anything past the cap waits the cap; no need to read further digits exactly.
    seconds = std::min<std::uint64_t>(seconds * 10 + static_cast<std::uint64_t>(c - '0'),
                                      max_retry_seconds + 1);
  }
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(seconds, max_retry_seconds));
}

TransferResult<HttpResponse> transfer_check_response(HttpResponse response) {
  const std::uint16_t status = response.status;
  if (status >= 200 && status <= 299) return response;
  // Tested before the body, so that a 429 which also carries a problem keeps its wait time.
  if (status == 429) {
    return fail(TransferError{TransferError::RateLimited{transfer_retry_after_seconds(response)}});
  }
  if (auto problem = problem_read(response.body)) {
    // The problem's code outranks the HTTP status: this code means Gone under any failing status
    // but 429, and a 409 with another readable problem becomes a core error, not a Conflict.
    if (problem->code == codes::file_not_found) return fail(TransferError{TransferError::Gone{}});
    return fail(core(CoreError::api(problem->code, problem->request_id, problem->status)));
  }
  // Reached only when the body held no readable problem, so the status is all there is to go by.
  switch (status) {
    case 401:
      return fail(
          core(CoreError::api(std::string(codes::auth_unauthenticated), std::nullopt, 401)));
    case 404:
    case 410:
      return fail(TransferError{TransferError::Gone{}});
    case 409:
    case 423:
    case 460:
      return fail(TransferError{TransferError::Conflict{}});
    case 413:
      return fail(core(CoreError::api(std::string(codes::file_over_ceiling), std::nullopt, 413)));
    case 502:
    case 503:
    case 504:
      return fail(core(
          CoreError::api(std::string(codes::network_server_unavailable), std::nullopt, status)));
    default:
      break;
  }
  // The gateway statuses 502 to 504 have returned above; this takes the other server errors, such
  // as 500.
  if (status >= 500 && status <= 599) {
    return fail(core(CoreError::api(std::string(codes::server_error), std::nullopt, status)));
  }
  return fail(core(CoreError::api(std::string(codes::server_unexpected), std::nullopt, status)));
}

CoreError transfer_error_to_core(TransferError error) {
  return std::visit(
      base::Overloaded{
          [](CoreError& e) { return std::move(e); },
          [](TransferError::RateLimited&) {
            return CoreError::api(std::string(codes::rate_limited), std::nullopt, 429);
          },
          [](TransferError::Conflict&) { return CoreError::protocol("unexpected conflict"); },
          [](TransferError::Gone&) {
            return CoreError::api(std::string(codes::file_not_found), std::nullopt, 404);
          },
      },
      error.kind);
}

}  // namespace zelto::core
