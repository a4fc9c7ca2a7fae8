#pragma once
// The update feed's release document: the offered version, the package of this platform
// (its address and the base64 text of its minisign signature file) and the whole document,
// whose `critical` and `min_version` the update check reads.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/base/error.hpp"

namespace zelto::desktop {

// The key of this program's package in the document's `platforms`.
inline constexpr std::string_view update_platform = "linux-x86_64";

struct ReleasePackage {
  std::string url;
  std::string signature;  // base64 of the signature file
};

struct ReleaseDocument {
  std::string version;
  ReleasePackage package;
  nlohmann::json document;
};

// A document without this platform's package (in `platforms`, or at the top when there is no
// `platforms`) is a failure, as is anything that is no JSON object with a text `version`.
core::Result<ReleaseDocument, std::string> release_document_read(std::string_view text);

}  // namespace zelto::desktop
