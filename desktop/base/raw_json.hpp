#pragma once
// JSON text already known to be valid, carried as it is from where it was written to the page:
// the command answers, their envelope and the events never go through a DOM on the way. The
// text comes from the project's writer, or from one dump of a DOM at a command's edge.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>

namespace zelto::desktop {

class RawJson {
 public:
  // JSON null.
  RawJson() = default;
  // Dumps `value` once; invalid UTF-8 in its strings becomes U+FFFD, as the writer does.
  explicit RawJson(const nlohmann::json& value);

  // `text` as written by `core::json::Writer` (or a writer built on it), which only ever writes
  // valid JSON. Nothing checks it again.
  static RawJson from_writer(std::string text) { return RawJson(std::move(text)); }
  // A JSON string holding `text`.
  static RawJson string(std::string_view text);

  const std::string& text() const { return text_; }
  std::string take() && { return std::move(text_); }

  bool operator==(const RawJson&) const = default;

 private:
  explicit RawJson(std::string text) : text_(std::move(text)) {}

  std::string text_ = "null";
};

}  // namespace zelto::desktop
