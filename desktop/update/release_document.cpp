/*
 * Turns the feed's text into a version and one package, checking the shape step by step and
 * failing with a text at the first thing missing. Fields of the wrong JSON type count as absent,
 * because text_field accepts strings only.
 */
#include "desktop/update/release_document.hpp"

#include <optional>

namespace zelto::desktop {
namespace {

using nlohmann::json;

std::optional<std::string> text_field(const json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

core::Result<ReleasePackage, std::string> read_package(const json& entry) {
  auto url = entry.is_object() ? text_field(entry, "url") : std::nullopt;
  auto signature = entry.is_object() ? text_field(entry, "signature") : std::nullopt;
  if (!url || !signature) {
    return core::fail(std::string("the release's package has no url or signature"));
  }
  return ReleasePackage{std::move(*url), std::move(*signature)};
}

}  // namespace

core::Result<ReleaseDocument, std::string> release_document_read(std::string_view text) {
  // The parser would stop at a NUL and take the rest for nothing.
  json document = text.find('\0') == std::string_view::npos ? json::parse(text, nullptr, false)
                                                            : json(json::value_t::discarded);
  if (document.is_discarded() || !document.is_object()) {
    return core::fail(std::string("the release document is not a JSON object"));
  }
  auto version = text_field(document, "version");
  if (!version) return core::fail(std::string("the release document has no version"));

  auto platforms = document.find("platforms");
  // Starts as a failure only because it needs some value; each branch below replaces it or
  // returns.
  core::Result<ReleasePackage, std::string> package = core::fail(std::string());
  if (platforms == document.end()) {
    package = read_package(document);
  } else {
    // The presence of `platforms` alone picks this branch, so a document that has it gets no
    // fallback to a top-level url, even when `platforms` is not an object.
    auto entry = platforms->is_object() ? platforms->find(update_platform) : platforms->end();
    if (!platforms->is_object() || entry == platforms->end()) {
      return core::fail("the release does not cover " + std::string(update_platform));
    }
    package = read_package(*entry);
  }
  if (!package) return core::fail(std::move(package).error());
  // The version and package hold their own strings, so the document can be moved away last.
  return ReleaseDocument{std::move(*version), std::move(package).value(), std::move(document)};
}

}  // namespace zelto::desktop
