#pragma once
// The update check: fetch the feed's release document, and when it offers a version above the
// running one, download its package for this platform, verify its minisign signature with the
// configured key and install it over the AppImage, all in one call. The installed release
// takes effect at the next start. Only a package whose signed version (release_signature.hpp)
// is the offered one and above the running one is fetched and installed; `critical` and
// `min_version` count only for such a release.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/base/error.hpp"

namespace zelto::desktop {

struct UpdateSettings {
  std::string current_version;
  std::string endpoint;    // the feed's HTTPS address of the release document
  std::string public_key;  // base64 of a minisign public-key file
  // The AppImage an update replaces; none outside an AppImage, where nothing can be installed.
  std::optional<std::filesystem::path> appimage;
  std::string extra_ca_pem;  // trust roots beside the system's, for tests
  std::uint64_t max_document_bytes = 1u << 20;
  std::uint64_t max_package_bytes = std::uint64_t(1) << 30;
};

// The program's own: its version, the built-in feed and key, and the AppImage of `APPIMAGE`.
UpdateSettings update_settings_from_app();

struct UpdateCheck {
  std::string current;
  std::optional<std::string> version;  // the release installed by this call
  bool critical = false;
  bool below = false;
};

// Blocking (run it on the blocking pool). Fails with the failure's text; a failure installs
// nothing. A feed on a reserved ".example" host is the unconfigured placeholder: the check then
// fails at once without a request.
core::Result<UpdateCheck, std::string> update_check(const UpdateSettings& settings,
                                                    const std::optional<std::string>& required);

// Writes the failure's log line and returns its text.
std::string updater_report_failure(std::string failure);

// {current, version, critical, below} in that order.
std::string update_check_write(const UpdateCheck& check);

}  // namespace zelto::desktop
