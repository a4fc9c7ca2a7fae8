#pragma once
// Why a link preview was not made. Its texts reach only the debug log.

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace zelto::linkpreview {

class LinkPreviewError {
 public:
  struct Blocked {};  // a URL, a redirect target or every resolved address is not public
  struct NotHtml {};
  struct Empty {};
  struct Timeout {};
  struct Http {
    std::string message;
  };
  using Kind = std::variant<Blocked, NotHtml, Empty, Timeout, Http>;

  template <class K>
  requires std::is_constructible_v<Kind, K&&> LinkPreviewError(K&& kind)
      : kind_(std::forward<K>(kind)) {}  // NOLINT: implicit by design

  static LinkPreviewError blocked() { return Blocked{}; }
  static LinkPreviewError http(std::string message) { return Http{std::move(message)}; }

  const Kind& kind() const { return kind_; }
  template <class K>
  bool is() const {
    return std::holds_alternative<K>(kind_);
  }

  // "address not allowed", "not a web page", "nothing to show", "timed out", "http: " + message.
  std::string text() const;
  // The kind's name, with the message of Http in parentheses.
  std::string debug_text() const;

 private:
  Kind kind_;
};

}  // namespace zelto::linkpreview
