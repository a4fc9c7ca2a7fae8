#pragma once
// What a release's signature vouches for beyond the package bytes. The minisign signature covers
// the package, and its trusted comment is covered by the global signature: the comment names the
// release's version, so a package signed for one version cannot be offered as another (an old
// package offered as new, the running release offered again).
//
// The trusted comment is minisign's tab-separated "name:value" fields, one of them the version:
//   timestamp:1767000000<TAB>file:zelto-x86_64.AppImage<TAB>version:0.6.0
// The release signing passes it with `minisign -S -t`; `release_trusted_comment` writes it.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/error.hpp"

namespace zelto::desktop {

inline constexpr std::string_view release_version_field = "version";

// The trusted comment of a release's signature, in the form above.
std::string release_trusted_comment(std::string_view version, std::string_view file_name,
                                    std::int64_t timestamp);

// The version the trusted comment names. Fails when no field, or more than one, names it, or
// the version is empty.
core::Result<std::string, std::string> release_signed_version(std::string_view trusted_comment);

}  // namespace zelto::desktop
