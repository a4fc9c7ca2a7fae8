#pragma once
// A URL read and written by the WHATWG URL rules, for the addresses the client deals with:
// the special schemes http, https, ws, wss and ftp in full, other schemes (such as "mailto:" or
// "foo://host/x") far enough to parse and tell them apart. "file:" URLs are refused: nothing in
// the client has a use for them, and their rules are the standard's most intricate.
//
// Hosts of special schemes are percent-decoded and mapped to ASCII by IDNA (UTS #46, through
// ICU); IPv4 hosts accept the standard's number forms ("0x7f.1") and IPv6 hosts are written
// back compressed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelto::core {

class Url {
 public:
  // Parses `input` as an absolute URL, or, given `base`, as a reference resolved against it.
  // C0 controls and spaces at both ends are ignored and tabs and newlines anywhere are dropped;
  // bytes that are not well-formed UTF-8 read as U+FFFD.
  static std::optional<Url> parse(std::string_view input, const Url* base = nullptr);
  // What parse(relative, &base) gives when `relative` is a path of plain segments (ASCII
  // letters, digits, "-", ".", "_" and "~" between slashes, none of them "." or "..") and
  // `base` a special URL, built without running the parser; none for any other input. The
  // client joins its own API paths to one base on every request.
  static std::optional<Url> join_plain_path(const Url& base, std::string_view relative);

  // The serialised URL.
  const std::string& href() const { return href_; }
  // Lower case, without the ":".
  std::string_view scheme() const { return scheme_; }
  // Percent-encoded; empty when absent (the standard makes no difference).
  std::string_view username() const { return username_; }
  std::string_view password() const { return password_; }
  // The serialised host (an IPv6 address in brackets); empty when the URL has none.
  std::string_view host() const { return host_ ? std::string_view(*host_) : std::string_view(); }
  bool has_host() const { return host_.has_value(); }
  // None when absent or when it is the scheme's default port.
  std::optional<std::uint16_t> port() const { return port_; }
  // The serialised path: "/a/b" for a hierarchical URL, the text after the scheme for one with
  // an opaque path (such as "mailto:x").
  std::string_view path() const { return path_; }
  bool has_opaque_path() const { return opaque_path_; }
  // Without the "?"; an empty query (a bare "?") is an empty view, not none.
  std::optional<std::string_view> query() const;
  // Without the "#".
  std::optional<std::string_view> fragment() const;

  // Replaces the path as the standard's pathname setter does: dot segments are resolved and
  // what a path may not hold is percent-encoded, "?" and "#" included. An opaque path stays.
  void set_path(std::string_view path);
  // Replaces the query (given without its "?"), percent-encoding what a query may not hold,
  // "#" included. None removes the query, and with it the spaces that end an opaque path when
  // no fragment follows, as the standard's setter does.
  void set_query(std::optional<std::string_view> query);

  friend bool operator==(const Url& a, const Url& b) { return a.href_ == b.href_; }

 private:
  friend class UrlParser;
  Url() = default;
  bool is_special() const;
  void update_href();

  std::string href_;
  std::string scheme_;
  std::string username_;
  std::string password_;
  std::optional<std::string> host_;
  std::optional<std::uint16_t> port_;
  std::string path_;
  bool opaque_path_ = false;
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
};

}  // namespace zelto::core
