/*
 * Runs one update from feed to installed file, as a chain of steps that each return a failure text
 * and stop the rest. update_check validates the settings, fetches the release document and
 * compares versions; download_and_install then checks the signed version, streams the package into
 * a PackageFile, verifies it and renames it into place. The signature's comment is checked before
 * the download and the package bytes after it, and installing depends on both. The outcome is
 * reported as an UpdateCheck, which update_check_write turns into JSON.
 */
#include "desktop/update/update_check.hpp"

#include <cstdlib>
#include <string_view>

#include "core/base/log.hpp"
#include "core/json/json_writer.hpp"
#include "core/net/url.hpp"
#include "desktop/base/app_config.hpp"
#include "desktop/update/https_fetch.hpp"
#include "desktop/update/minisign.hpp"
#include "desktop/update/package_file.hpp"
#include "desktop/update/release_document.hpp"
#include "desktop/update/release_signature.hpp"
#include "desktop/update/version_order.hpp"

namespace zelto::desktop {
namespace {

constexpr std::string_view log_target = "qz_desktop::updater";
constexpr std::string_view reserved_suffix = ".example";

using Failure = std::string;

bool is_success(long status) { return status >= 200 && status <= 299; }

core::Result<void, Failure> check_endpoint(const std::string& endpoint) {
  auto url = core::Url::parse(endpoint);
  if (!url || url->scheme() != "https" || url->host().empty()) {
    return core::fail(Failure("the update feed is not an HTTPS address"));
  }
  std::string_view host = url->host();
  // substr(1) drops the dot, so the bare host "example" matches as well as "updates.example",
  // while "myexample" does not.
  if (host == reserved_suffix.substr(1) || host.ends_with(reserved_suffix)) {
    return core::fail(Failure("no update host is configured"));
  }
  return {};
}

// The setting is wrapped twice: the base64 text decodes to the contents of a key file, which is
// then parsed for the key itself.
core::Result<MinisignPublicKey, Failure> read_update_key(const std::string& base64) {
  auto file = minisign_base64_decode(base64);
  if (!file) return core::fail("the update key is not valid: " + file.error());
  auto key = minisign_read_public_key(*file);
  if (!key) return core::fail("the update key is not valid: " + key.error());
  return *key;
}

// Tells three outcomes apart: a failure, a release, and an empty optional when the feed has
// nothing to offer.
core::Result<std::optional<ReleaseDocument>, Failure> fetch_release(const UpdateSettings& settings,
                                                                    const FetchOptions& base) {
  FetchOptions options = base;
  // Working on a copy keeps the caller's other options, such as the extra trust roots, while the
  // document and the package each get their own size limit.
  options.max_body_bytes = settings.max_document_bytes;
  std::string text;
  auto status = https_fetch(settings.endpoint, options, [&text](auto bytes) {
    text.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
  });
  if (!status) return core::fail("the update feed could not be read: " + status.error());
  // This has to precede the success test, which 204 would also pass, sending an empty body to the
  // JSON reader as a failure.
  if (*status == 204) return std::optional<ReleaseDocument>();
  if (!is_success(*status)) {
    return core::fail("the update feed answered " + std::to_string(*status));
  }
  auto release = release_document_read(text);
  if (!release) return core::fail(std::move(release).error());
  return std::optional<ReleaseDocument>(std::move(release).value());
}

core::Result<MinisignSignature, Failure> read_package_signature(
    const std::string& signature_base64) {
  auto signature_file = minisign_base64_decode(signature_base64);
  if (!signature_file)
    return core::fail("the package signature is not valid: " + signature_file.error());
  auto signature = minisign_read_signature(*signature_file);
  if (!signature) return core::fail("the package signature is not valid: " + signature.error());
  return std::move(signature).value();
}

// The signed version, not the document, decides what is installed: the document is not signed,
// so a package signed for an older release, or for the running one, could be offered as newer.
core::Result<void, Failure> check_signed_version(const MinisignPublicKey& key,
                                                 const MinisignSignature& signature,
                                                 const std::string& offered,
                                                 const std::string& current) {
  // The comment has to verify before its text is read, since until then the version in it could be
  // anyone's claim.
  if (auto trusted = minisign_verify_trusted_comment(key, signature); !trusted) {
    return core::fail("the package signature does not verify: " + trusted.error());
  }
  auto signed_version = release_signed_version(signature.trusted_comment);
  if (!signed_version) {
    return core::fail("the package signature is not valid: " + signed_version.error());
  }
  // The texts must be identical, not just equal in rank: an offered "v1.3.0" is refused when the
  // comment says "1.3.0".
  if (*signed_version != offered) {
    return core::fail("the release offers " + offered + " but its package is signed as " +
                      *signed_version);
  }
  // The comparison is also false when either text cannot be parsed, so an unreadable version is
  // refused here too.
  if (!updater_compare_versions(current, *signed_version)) {
    return core::fail("the signed release " + *signed_version + " is not newer than " + current);
  }
  return {};
}

core::Result<void, Failure> verify_package(PackageFile& file, const MinisignPublicKey& key,
                                           const MinisignSignature& signature) {
  core::Result<void, std::string> verified;
  // A prehashed signature covers the hash already gathered during the download. The other kind
  // covers the raw bytes, so the whole file is loaded into memory, up to max_package_bytes (1 GiB
  // by default).
  if (signature.prehashed) {
    verified = minisign_verify_hashed(key, signature, file.finish_hash());
  } else {
    auto bytes = file.read_back();
    if (!bytes) return core::fail(std::move(bytes).error());
    verified = minisign_verify(
        key, signature, {reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size()});
  }
  if (!verified) return core::fail("the package signature does not verify: " + verified.error());
  return {};
}

core::Result<void, Failure> download_and_install(const UpdateSettings& settings,
                                                 const FetchOptions& base,
                                                 const MinisignPublicKey& key,
                                                 const ReleaseDocument& release) {
  // Tested only once a newer release is offered, so outside an AppImage a check that finds nothing
  // newer still succeeds.
  if (!settings.appimage) {
    return core::fail(Failure("updates can only be installed into an AppImage"));
  }
  auto signature = read_package_signature(release.package.signature);
  if (!signature) return core::fail(std::move(signature).error());
  // Done before a file is created or the package requested, so a wrong version costs neither disk
  // nor traffic.
  auto vouched = check_signed_version(key, *signature, release.version, settings.current_version);
  if (!vouched) return vouched;

  auto created = PackageFile::create_beside(*settings.appimage);
  if (!created) return core::fail(std::move(created).error());
  // `created` keeps ownership; any return before install has succeeded destroys it, which removes
  // the partial download.
  PackageFile& file = **created;

  FetchOptions options = base;
  options.max_body_bytes = settings.max_package_bytes;
  auto status =
      https_fetch(release.package.url, options, [&file](auto bytes) { return file.append(bytes); });
  // Asked before the fetch's own status, so a full disk is reported as a write error and not as a
  // failed download.
  if (!file.error().empty()) return core::fail(file.error());
  if (!status) return core::fail("the package could not be downloaded: " + status.error());
  if (!is_success(*status)) {
    return core::fail("the package download answered " + std::to_string(*status));
  }
  if (auto verified = verify_package(file, key, *signature); !verified) return verified;
  return file.install();
}

}  // namespace

// Leaves the size limits and extra_ca_pem at their defaults. The `at` calls throw when the updater
// section, its first endpoint or its key is missing, so an incomplete configuration surfaces as an
// exception, not as a failure text.
UpdateSettings update_settings_from_app() {
  const AppConfig& config = app_config();
  UpdateSettings settings;
  settings.current_version = config.version;
  const auto& updater = config.plugins.at("updater");
  settings.endpoint = updater.at("endpoints").at(0).get<std::string>();
  settings.public_key = updater.at("pubkey").get<std::string>();
  // Only an absolute path names the AppImage the program runs from.
  if (const char* appimage = std::getenv("APPIMAGE"); appimage != nullptr) {
    std::filesystem::path path(appimage);
    if (path.is_absolute()) settings.appimage = std::move(path);
  }
  return settings;
}

core::Result<UpdateCheck, std::string> update_check(const UpdateSettings& settings,
                                                    const std::optional<std::string>& required) {
  // The address and the key are both checked before the first request, so a bad setting fails
  // without any traffic.
  if (auto endpoint = check_endpoint(settings.endpoint); !endpoint) {
    return core::fail(std::move(endpoint).error());
  }
  auto key = read_update_key(settings.public_key);
  if (!key) return core::fail(std::move(key).error());

  FetchOptions options;
  options.extra_ca_pem = settings.extra_ca_pem;
  auto fetched = fetch_release(settings, options);
  if (!fetched) return core::fail(std::move(fetched).error());

  const std::string& current = settings.current_version;
  UpdateCheck check;
  check.current = current;
  // True when the running version ranks below the required one, as 1.4.0 does below 1.5.0; without
  // a required version it is false. It is set ahead of the early return, so it is reported even
  // when the feed offers nothing.
  check.below = updater_compare_versions(current, required);
  const std::optional<ReleaseDocument>& release = *fetched;
  // An offered version that cannot be parsed also ends here, as no update. `version` then stays
  // empty and `critical` false, even if `below` is true.
  if (!release || !updater_compare_versions(current, release->version)) return check;

  auto installed = download_and_install(settings, options, *key, *release);
  if (!installed) return core::fail(std::move(installed).error());

  const auto& document = release->document;
  auto critical = document.find("critical");
  auto min_version = document.find("min_version");
  std::optional<std::string> minimum;
  // A min_version that is not a string is ignored; `minimum` stays empty and the comparison below
  // yields false.
  if (min_version != document.end() && min_version->is_string()) {
    minimum = min_version->get<std::string>();
  }
  check.version = release->version;
  // Any one of three reasons is enough: the document's flag, a running version under min_version
  // (1.2.0 with a minimum of 1.3.0), or one under the caller's required version.
  check.critical =
      (critical != document.end() && critical->is_boolean() && critical->get<bool>()) ||
      updater_compare_versions(current, minimum) || check.below;
  return check;
}

// Hands the text back so that a caller can log a failure and pass it on in one expression.
std::string updater_report_failure(std::string failure) {
  core::log::info(log_target, "update check failed", {{"error", failure}});
  return failure;
}

std::string update_check_write(const UpdateCheck& check) {
  core::json::Writer writer;
  writer.begin_object();
  writer.field("current", std::string_view(check.current));
  writer.field("version", check.version);
  writer.field("critical", check.critical);
  writer.field("below", check.below);
  writer.end_object();
  return writer.take();
}

}  // namespace zelto::desktop
