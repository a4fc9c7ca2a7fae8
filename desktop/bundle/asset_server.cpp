/*
 * Turns a request path into a full response from the bundle. serve() normalises the path, tries
 * several file names, takes the body from the ahead job or decompresses it, and for HTML puts the
 * same nonces into the page and its policy header. The job works on its own copy of the bundle and
 * hands over its results only through the future. serve() changes ahead_ without a lock, so calls
 * on one server must not overlap.
 */
#include "desktop/bundle/asset_server.hpp"

#include <array>
#include <cstdint>
#include <exception>
#include <future>

#include "base/hex.hpp"
#include "base/random.hpp"
#include "core/base/log.hpp"
#include "desktop/bundle/content_type.hpp"
#include "desktop/bundle/page_policy.hpp"

namespace zelto::desktop {
namespace {

constexpr std::string_view log_target = "zelto::asset";
constexpr std::string_view entry_page = "index.html";

// A "%" not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text: "%2F" becomes 2 * 16 + 15 = 47, a "/", while a final
    // "%2" is copied as it stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = base::hex_digit_value(text[i + 1]);
      const int low = base::hex_digit_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        // Skipping the digits means the output is not decoded again: "%2541" gives "%41", not "A".
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// A 128-bit random number in decimal: CSP nonces should carry at least 128 bits.
std::string nonce(base::RandomSource& random) {
  std::array<std::uint8_t, 16> bytes{};
  random.fill(bytes);
  std::string digits;
  bool nonzero = true;
  // Each pass divides the big-endian number by ten in place and yields its last digit, hence the
  // insertion at the front. For bytes 1, 2 (258) the first pass leaves 25 and digit 8, then come 5
  // and 2. The flag starts true so that zero still gives "0".
  while (nonzero) {
    unsigned remainder = 0;
    nonzero = false;
    for (auto& byte : bytes) {
      const unsigned value = remainder * 256 + byte;
      byte = static_cast<std::uint8_t>(value / 10);
      remainder = value % 10;
      nonzero = nonzero || byte != 0;
    }
    digits.insert(digits.begin(), static_cast<char>('0' + remainder));
  }
  return digits;
}

// Replaces every placeholder by a fresh number and returns the matching policy sources.
std::vector<std::string> fill_nonces(std::string& page, std::string_view placeholder,
                                     base::RandomSource& random) {
  std::vector<std::string> sources;
  // The search resumes after the inserted number, so the sources are listed in page order and a
  // page without placeholders gives an empty list.
  for (auto at = page.find(placeholder); at != std::string::npos; at = page.find(placeholder, at)) {
    const std::string number = nonce(random);
    page.replace(at, placeholder.size(), number);
    at += number.size();
    sources.push_back("'nonce-" + number + "'");
  }
  return sources;
}

const web::BundleFile* find(const web::Bundle& bundle, std::string_view key) {
  for (const auto& file : bundle.files()) {
    // Keys carry no leading "/", so the first character of the stored path is skipped. substr(1)
    // throws on an empty path, so the bundle must hold none.
    if (file.path.substr(1) == key) return &file;
  }
  return nullptr;
}

// Each script and stylesheet whose path the entry page quotes, decompressed; a file that does
// not decompress is left to its request, which reports it.
template <typename Ahead>
std::vector<Ahead> decompress_named_by_entry(const web::Bundle& bundle) {
  std::vector<Ahead> named;
  const web::BundleFile* entry = find(bundle, entry_page);
  if (!entry) return named;
  auto page = web::brotli_decompress(entry->compressed, entry->size);
  if (!page) return named;
  for (const auto& file : bundle.files()) {
    if (!file.path.ends_with(".js") && !file.path.ends_with(".css")) continue;
    // The quotes make the match whole: "/a.js" is not found in "/lib/a.js" or "/a.js.map". A path
    // the page writes differently is simply decompressed on request.
    if (page->find('"' + std::string(file.path) + '"') == std::string::npos) continue;
    if (auto body = web::brotli_decompress(file.compressed, file.size)) {
      // Only a view of the path is kept, so the path's characters must outlive the job's copy of
      // the bundle.
      named.push_back({file.path, std::move(*body)});
    }
  }
  return named;
}

}  // namespace

// The trailing "/" goes before decoding and the leading one after it, so an encoded "%2F" survives
// at the end but not at the start. "/a%20b/" gives "a b", and "/" gives "index.html".
std::string normalise_asset_path(std::string_view path) {
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string decoded = percent_decode(path);
  if (decoded.starts_with('/')) decoded.erase(0, 1);
  if (decoded.empty()) decoded = entry_page;
  return decoded;
}

AssetServer::AssetServer(web::Bundle bundle, std::vector<CspDirective> policy,
                         std::unique_ptr<base::RandomSource> random)
    : bundle_(bundle), policy_(std::move(policy)), random_(std::move(random)) {}
// Defined here, like the move constructor, because the header only declares RandomSource and
// unique_ptr needs the full type to delete it. Destroying the future of a running job waits for
// that job to end.
AssetServer::~AssetServer() = default;
AssetServer::AssetServer(AssetServer&&) noexcept = default;

void AssetServer::decompress_entry_files_ahead() {
  if (ahead_job_.valid()) return;
  // The launch policy forces a thread; a deferred job would run only inside the first get(). The
  // captured copy lets the server be moved while the job runs.
  ahead_job_ = std::async(std::launch::async,
                          [bundle = bundle_] { return decompress_named_by_entry<Ahead>(bundle); });
}

// Waits for the job the first time; each file's body is handed out once, a later request of it
// decompresses anew like any other.
std::optional<std::string> AssetServer::take_ahead(std::string_view path) {
  if (ahead_job_.valid()) {
    try {
      // get() also leaves the future invalid, so later calls skip this block. It rethrows what the
      // job threw; then nothing is ahead and serve() decompresses each file itself.
      ahead_ = ahead_job_.get();
    } catch (const std::exception&) {
      ahead_.clear();
    }
  }
  for (auto it = ahead_.begin(); it != ahead_.end(); ++it) {
    if (it->path != path) continue;
    std::string body = std::move(it->body);
    ahead_.erase(it);
    return body;
  }
  return std::nullopt;
}

AssetResponse AssetServer::serve(std::string_view path) {
  // Cut before decoding, so that an encoded "%3F" or "%23" stays part of the file name.
  path = path.substr(0, path.find_first_of("?#"));
  const std::string key = normalise_asset_path(path);

  // "/about" tries "about", "about.html", "about/index.html" and then "index.html", so an unknown
  // path gets the entry page with status 200.
  const std::array<std::string, 4> candidates{key, key + ".html", key + "/index.html",
                                              std::string(entry_page)};
  const web::BundleFile* file = nullptr;
  for (std::size_t i = 0; i < candidates.size() && !file; ++i) {
    file = find(bundle_, candidates[i]);
    if (!file && i + 1 < candidates.size()) {
      core::log::debug(log_target, "asset not found, trying the next form",
                       {{"path", candidates[i]}, {"fallback", candidates[i + 1]}});
    }
  }
  AssetResponse response;
  if (!file) {
    response.status = 404;  // only a bundle without an entry page; the packer refuses those
    response.content_type = "text/plain";
    return response;
  }
  auto body = take_ahead(file->path);
  if (!body) body = web::brotli_decompress(file->compressed, file->size);
  if (!body) {
    core::log::error(log_target, "stored asset does not decompress", {{"path", file->path}});
    response.status = 500;
    response.content_type = "text/plain";
    return response;
  }
  response.body = std::move(*body);

  // Tested on the file found, not on the request, since "/about" may have led to an HTML file.
  if (file->path.ends_with(".html")) {
    PageSources sources;
    // The page must be filled before the header is built, because the header lists the numbers
    // just inserted. The bundle's hashes for this file are added as further allowed sources.
    sources.script = fill_nonces(response.body, script_nonce_placeholder, *random_);
    for (auto& hash : bundle_.script_hashes_for(file->path)) sources.script.push_back(hash);
    sources.style = fill_nonces(response.body, style_nonce_placeholder, *random_);
    for (auto& hash : bundle_.style_hashes_for(file->path)) sources.style.push_back(hash);
    response.headers.emplace_back("Content-Security-Policy", page_policy(policy_, sources));
  }
  // The body is judged first and the requested key second. A key such as "about" has no extension
  // and so still yields text/html.
  response.content_type = std::string(content_type_for(key, response.body));
  return response;
}

AssetServer make_asset_server() {
  AssetServer server(web::Bundle(web::embedded_table()), app_config().security_policy,
                     std::make_unique<base::SystemRandom>());
  server.decompress_entry_files_ahead();
  return server;
}

}  // namespace zelto::desktop
