#pragma once
// Answers the web view's requests for the page: lookup with the entry-page fallback, fresh
// decompression, the content type and, for pages, the security-policy header with fresh
// nonces. Pure: the WebKit side lives in asset_scheme.hpp.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "desktop/base/app_config.hpp"
#include "desktop/web/bundle.hpp"

namespace zelto::base {
class RandomSource;
}

namespace zelto::desktop {

// Replaced, each occurrence by its own number, when a page is served.
inline constexpr std::string_view script_nonce_placeholder = "__ZELTO_SCRIPT_NONCE__";
inline constexpr std::string_view style_nonce_placeholder = "__ZELTO_STYLE_NONCE__";

struct AssetResponse {
  int status = 200;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

class AssetServer {
 public:
  // `policy` is the configured one, without script-src; `random` makes the nonces.
  AssetServer(web::Bundle bundle, std::vector<CspDirective> policy,
              std::unique_ptr<base::RandomSource> random);
  ~AssetServer();
  AssetServer(AssetServer&&) noexcept;

  // `path` is the request's path; a query or fragment after it is ignored.
  AssetResponse serve(std::string_view path);

 private:
  web::Bundle bundle_;
  std::vector<CspDirective> policy_;
  std::unique_ptr<base::RandomSource> random_;
};

// The program's server: the embedded bundle, the configured policy, the system's CSPRNG.
AssetServer make_asset_server();

// One trailing "/" and the leading "/" dropped, percent-decoded; empty means "index.html".
std::string normalise_asset_path(std::string_view path);

}  // namespace zelto::desktop
