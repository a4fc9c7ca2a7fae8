/*
 * Fetches the upload limits, merges them and puts them into the cache, with each failure ending in
 * an early return before the cache is touched.
 */
#include "core/api/api_upload_limits.hpp"

#include <string_view>
#include <utility>

#include "core/api/api_send.hpp"
#include "core/base/error.hpp"
#include "core/base/log.hpp"

namespace zelto::core {
namespace {

constexpr std::string_view log_target = "zelto::core::upload_limits";

bool is_not_found(const CoreError& error) {
  // Only the Api variant holds a status; an offline or timeout error gives null here, so it does
  // not count as a 404 and gets logged.
  const auto* api = error.get_if<CoreError::Api>();
  return api != nullptr && api->status == 404;
}

}  // namespace

boost::asio::awaitable<void> api_upload_limits(const ApiClient& api,
                                               std::optional<std::string_view> token,
                                               UploadLimitsCache& cache) {
  if (!token) co_return;
  ApiRequest request = api_request_build(api, "GET", "v1/files/limits", *token);
  CoreResult<UploadLimits> limits = co_await api_send_json<UploadLimits>(std::move(request));
  if (!limits) {
    if (!is_not_found(limits.error())) {
      log::info(log_target, "could not read upload limits", {{"code", err_code(limits.error())}});
    }
    co_return;
  }
  cache.replace(upload_limits_merge(std::move(limits).value()));
}

}  // namespace zelto::core
