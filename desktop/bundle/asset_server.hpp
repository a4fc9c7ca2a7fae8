#pragma once
// Answers the web view's requests for the page: lookup with the entry-page fallback, fresh
// decompression (the entry page's own scripts and stylesheets once ahead, on a thread), the
// content type and, for pages, the security-policy header with fresh nonces. The WebKit side
// lives in asset_scheme.hpp.

#include <future>
#include <memory>
#include <optional>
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

  // Decompresses the scripts and stylesheets the entry page names on a thread of its own, for
  // the first request of each to be answered from memory: the page asks for them the moment it
  // has the entry page, and decompressing its script then held the page up by several ms.
  void decompress_entry_files_ahead();

 private:
  struct Ahead {
    std::string_view path;
    std::string body;
  };
  std::optional<std::string> take_ahead(std::string_view path);

  web::Bundle bundle_;
  std::future<std::vector<Ahead>> ahead_job_;
  std::vector<Ahead> ahead_;
  std::vector<CspDirective> policy_;
  std::unique_ptr<base::RandomSource> random_;
};

// The program's server: the embedded bundle, the configured policy, the system's CSPRNG, with
// the entry page's files decompressed ahead.
AssetServer make_asset_server();

// One trailing "/" and the leading "/" dropped, percent-decoded; empty means "index.html".
std::string normalise_asset_path(std::string_view path);

}  // namespace zelto::desktop
