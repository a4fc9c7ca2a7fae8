/*
 * Turns text into the fields of a Url and those fields back into text. Url::parse cleans the
 * input, then UrlParser walks it byte by byte; its states store what they read in the Url, send
 * the host through url_parse_host and collect path segments aside until the end. set_path runs the
 * same machine from a path state on a copy, while set_query and join_plain_path work on the fields
 * directly. A successful change ends in update_href, which rebuilds the stored text that equality
 * compares; a field changed without it would leave the two out of step.
 */
#include "core/net/url.hpp"

#include <cstddef>
#include <vector>

#include "base/ascii_case.hpp"
#include "base/utf8_valid.hpp"
#include "core/net/percent_encode.hpp"
#include "core/net/url_host.hpp"

namespace zelto::core {
namespace {

constexpr int eof = -1;

bool is_special_scheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
         scheme == "ftp" || scheme == "file";
}

// A scheme with no known port gives none, which equals no parsed number, so such a URL keeps
// whatever port it names.
std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

// The percent-encode sets of the standard, each a superset of the one before it.
bool in_c0_control_set(unsigned char b) { return b < 0x20 || b > 0x7E; }
bool in_fragment_set(unsigned char b) {
  return in_c0_control_set(b) || b == ' ' || b == '"' || b == '<' || b == '>' || b == '`';
}
bool in_query_set(unsigned char b) {
  return in_c0_control_set(b) || b == ' ' || b == '"' || b == '#' || b == '<' || b == '>';
}
// Only special schemes encode the apostrophe: "it's" becomes "it%27s" in an https query and stays
// as it is in a foo one.
bool in_special_query_set(unsigned char b) { return in_query_set(b) || b == '\''; }
bool in_path_set(unsigned char b) {
  return in_query_set(b) || b == '?' || b == '^' || b == '`' || b == '{' || b == '}';
}
bool in_userinfo_set(unsigned char b) {
  return in_path_set(b) || b == '/' || b == ':' || b == ';' || b == '=' || b == '@' ||
         (b >= '[' && b <= '^') || b == '|';
}

// None of the sets holds "%", so escapes already in the input pass through instead of becoming
// "%25".
void append_encoded(std::string& out, int c, bool (*in_set)(unsigned char)) {
  const auto byte = static_cast<unsigned char>(c);
  if (in_set(byte)) {
    append_percent_encoded(out, byte);
  } else {
    out += static_cast<char>(byte);
  }
}

// The length of the maximal subpart of the ill-formed sequence at `pos`: the lead byte and the
// continuation bytes that could still have completed it. Each becomes one U+FFFD.
std::size_t ill_formed_length(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t needed = 0;
  // These limits hold for the byte after the lead only. They shut out overlong forms (E0, F0),
  // surrogates (ED) and values above U+10FFFF (F4). ED A0 80 thus stops at length 1 and its three
  // bytes give three U+FFFD; E2 82 41 stops at length 2, gives one and leaves the "A" to be read.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 1;
  }
  std::size_t length = 1;
  while (needed-- > 0 && pos + length < text.size()) {
    const auto next = static_cast<unsigned char>(text[pos + length]);
    if (next < low || next > high) break;
    ++length;
    low = 0x80, high = 0xBF;
  }
  return length;
}

// The input as the parser reads it: tabs and newlines dropped, bad UTF-8 as U+FFFD, and for a
// whole URL (not a setter's value) C0 controls and spaces at both ends removed.
std::string prepare_input(std::string_view input, bool trim) {
  if (trim) {
    // Without the cast, bytes from 0x80 up are negative where char is signed and would be trimmed
    // like spaces.
    while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20) {
      input.remove_prefix(1);
    }
    while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) {
      input.remove_suffix(1);
    }
  }
  std::string out;
  out.reserve(input.size());
  for (std::size_t pos = 0; pos < input.size();) {
    const char ch = input[pos];
    // Skipped in the raw bytes, so two halves of a character parted by a tab are not joined: each
    // half is ill-formed by itself.
    if (ch == '\t' || ch == '\n' || ch == '\r') {
      ++pos;
      continue;
    }
    const std::size_t length = base::utf8_decode_at(input, pos).length;
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      pos += ill_formed_length(input, pos);
    } else {
      out.append(input.substr(pos, length));
      pos += length;
    }
  }
  return out;
}

bool is_single_dot(std::string_view segment) {
  return segment == "." || base::ascii_iequals(segment, "%2e");
}

// Escaped dots count too, in either case of the letter: "/a/%2E%2e/b" resolves to "/b".
bool is_double_dot(std::string_view segment) {
  return segment == ".." || base::ascii_iequals(segment, ".%2e") ||
         base::ascii_iequals(segment, "%2e.") || base::ascii_iequals(segment, "%2e%2e");
}

// The inverse of the join at the end of UrlParser::run: "" gives no segments, "/" one empty
// segment, and "/a/" the two segments "a" and "". The path must be empty or start with "/", as its
// first byte is dropped unread.
std::vector<std::string> split_path(std::string_view path) {
  std::vector<std::string> segments;
  if (path.empty()) return segments;
  path.remove_prefix(1);  // every segment is written after a "/"
  for (;;) {
    const std::size_t slash = path.find('/');
    segments.emplace_back(path.substr(0, slash));
    if (slash == std::string_view::npos) return segments;
    path.remove_prefix(slash + 1);
  }
}

}  // namespace

// The basic URL parser of the standard as a state machine over the bytes of the input, less
// the file states and with the one state override that the path setter needs.
class UrlParser {
 public:
  enum class State {
    scheme_start,
    scheme,
    no_scheme,
    special_relative_or_authority,
    path_or_authority,
    relative,
    relative_slash,
    special_authority_slashes,
    special_authority_ignore_slashes,
    authority,
    host,
    port,
    path_start,
    path,
    opaque_path,
    query,
    fragment,
  };

  // The segments start from the path already in the Url, so a caller that wants to replace the
  // path clears it first. The Url and the base are borrowed and must outlive the parser.
  UrlParser(std::string input, Url& url, const Url* base, State start, bool state_override)
      : input_(std::move(input)),
        url_(url),
        base_(base),
        state_(start),
        override_(state_override),
        segments_(split_path(url.path_)) {}

  // Feeds step one byte at a time, then eof. A state that leaves its byte to the next state lowers
  // pointer_, which the loop's increment undoes; at the end of the input this also puts pointer_
  // below the size, so the loop goes on until a state takes eof without stepping back. On false
  // the Url is left half filled and must be thrown away.
  bool run() {
    const auto size = static_cast<std::ptrdiff_t>(input_.size());
    for (pointer_ = 0;; ++pointer_) {
      const int c = pointer_ < size ? static_cast<unsigned char>(input_[pointer_]) : eof;
      if (!step(c)) return false;
      if (pointer_ >= size) break;
    }
    if (!url_.opaque_path_) {
      url_.path_.clear();
      for (const std::string& segment : segments_) url_.path_ += "/" + segment;
    }
    url_.update_href();
    return true;
  }

 private:
  bool special() const { return url_.is_special(); }
  bool remaining_starts_with(char ch) const {
    const auto next = static_cast<std::size_t>(pointer_ + 1);
    return next < input_.size() && input_[next] == ch;
  }
  void shorten_path() {
    if (!segments_.empty()) segments_.pop_back();
  }
  void copy_authority_from_base() {
    url_.username_ = base_->username_;
    url_.password_ = base_->password_;
    url_.host_ = base_->host_;
    url_.port_ = base_->port_;
  }
  // The end of an authority, host or port: "/", "?", "#" (and "\" in special URLs) or the end.
  bool ends_authority(int c) const {
    return c == eof || c == '/' || c == '?' || c == '#' || (special() && c == '\\');
  }

  bool step(int c);

  std::string input_;
  std::ptrdiff_t pointer_ = 0;
  Url& url_;
  const Url* base_;
  State state_;
  bool override_;
  // The text of the part being read. Apart from scheme_start, which passes its letter on to
  // scheme, a state empties it before moving on, or the text would run into the next part.
  std::string buffer_;
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  bool password_token_seen_ = false;
  std::vector<std::string> segments_;
};

bool UrlParser::step(int c) {
  switch (state_) {
    case State::scheme_start:
      if (is_alpha(c)) {
        buffer_ += base::ascii_lower(static_cast<char>(c));
        state_ = State::scheme;
      } else {
        state_ = State::no_scheme;
        --pointer_;
      }
      return true;

    case State::scheme:
      if (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.') {
        buffer_ += base::ascii_lower(static_cast<char>(c));
      } else if (c == ':') {
        url_.scheme_ = std::move(buffer_);
        // A moved-from string may hold anything, and later states append to this one.
        buffer_.clear();
        if (url_.scheme_ == "file") return false;  // not supported, see url.hpp
        if (special()) {
          state_ = base_ && base_->scheme_ == url_.scheme_ ? State::special_relative_or_authority
                                                           : State::special_authority_slashes;
        } else if (remaining_starts_with('/')) {
          state_ = State::path_or_authority;
          ++pointer_;
        } else {
          url_.opaque_path_ = true;
          state_ = State::opaque_path;
        }
      } else {
        // Not a scheme after all: start over as a reference without one.
        buffer_.clear();
        state_ = State::no_scheme;
        // The loop's increment brings this to 0, so "a/b:c" is read again from its "a", now as a
        // relative path.
        pointer_ = -1;
      }
      return true;

    case State::no_scheme:
      // Without a base there is nothing to resolve against, and a base such as "mailto:x" can take
      // a new fragment but no path.
      if (!base_ || (base_->opaque_path_ && c != '#')) return false;
      if (base_->opaque_path_) {
        url_.scheme_ = base_->scheme_;
        url_.path_ = base_->path_;
        url_.opaque_path_ = true;
        url_.query_ = base_->query_;
        url_.fragment_.emplace();
        state_ = State::fragment;
      } else {
        state_ = State::relative;
        --pointer_;
      }
      return true;

    case State::special_relative_or_authority:
      if (c == '/' && remaining_starts_with('/')) {
        state_ = State::special_authority_ignore_slashes;
        ++pointer_;
      } else {
        state_ = State::relative;
        --pointer_;
      }
      return true;

    case State::path_or_authority:
      if (c == '/') {
        state_ = State::authority;
      } else {
        state_ = State::path;
        --pointer_;
      }
      return true;

    case State::relative:
      url_.scheme_ = base_->scheme_;
      if (c == '/' || (special() && c == '\\')) {
        state_ = State::relative_slash;
        return true;
      }
      copy_authority_from_base();
      segments_ = split_path(base_->path_);
      url_.query_ = base_->query_;
      if (c == '?') {
        url_.query_.emplace();
        state_ = State::query;
      } else if (c == '#') {
        url_.fragment_.emplace();
        state_ = State::fragment;
      } else if (c != eof) {
        // For a path reference the base's query goes and its last segment gives way: "c" against
        // "/a/b?q" makes "/a/c". An empty reference gets here with eof and keeps both.
        url_.query_.reset();
        shorten_path();
        state_ = State::path;
        --pointer_;
      }
      return true;

    case State::relative_slash:
      if (special() && (c == '/' || c == '\\')) {
        state_ = State::special_authority_ignore_slashes;
      } else if (c == '/') {
        state_ = State::authority;
      } else {
        copy_authority_from_base();
        state_ = State::path;
        --pointer_;
      }
      return true;

    case State::special_authority_slashes:
      state_ = State::special_authority_ignore_slashes;
      if (c == '/' && remaining_starts_with('/')) {
        ++pointer_;
      } else {
        --pointer_;
      }
      return true;

    case State::special_authority_ignore_slashes:
      if (c != '/' && c != '\\') {
        state_ = State::authority;
        --pointer_;
      }
      return true;

    case State::authority:
      // Only the first ":" splits name from password, and the flag for it lasts over further "@"
      // signs: "a@b:c@h" gives the user name "a%40b", the password "c" and the host "h".
      if (c == '@') {
        // A second "@" belongs to the credentials: only the last one ends them.
        if (at_sign_seen_) buffer_.insert(0, "%40");
        at_sign_seen_ = true;
        for (const char ch : buffer_) {
          if (ch == ':' && !password_token_seen_) {
            password_token_seen_ = true;
            continue;
          }
          append_encoded(password_token_seen_ ? url_.password_ : url_.username_,
                         static_cast<unsigned char>(ch), in_userinfo_set);
        }
        buffer_.clear();
      } else if (ends_authority(c)) {
        if (at_sign_seen_ && buffer_.empty()) return false;
        // Goes back to just before the buffered text, so that the increment lands on its first
        // byte and the host state reads it again. In "u@host/" the "/" is at 6; 6 - 5 = 1 is the
        // "@", and the host is read from 2.
        pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
        buffer_.clear();
        state_ = State::host;
      } else {
        buffer_ += static_cast<char>(c);
      }
      return true;

    case State::host:
      if ((c == ':' && !inside_brackets_) || ends_authority(c)) {
        const bool to_port = c == ':';
        if (to_port ? buffer_.empty() : special() && buffer_.empty()) return false;
        std::optional<std::string> host = url_parse_host(buffer_, special());
        if (!host) return false;
        url_.host_ = std::move(host);
        buffer_.clear();
        if (to_port) {
          state_ = State::port;
        } else {
          state_ = State::path_start;
          --pointer_;
        }
      } else {
        if (c == '[') inside_brackets_ = true;
        if (c == ']') inside_brackets_ = false;
        buffer_ += static_cast<char>(c);
      }
      return true;

    case State::port:
      if (is_digit(c)) {
        buffer_ += static_cast<char>(c);
      } else if (ends_authority(c)) {
        if (!buffer_.empty()) {
          std::uint32_t port = 0;
          for (const char digit : buffer_) {
            port = port * 10 + static_cast<std::uint32_t>(digit - '0');
            // Checked after each digit, so a long run of digits cannot wrap around 32 bits and
            // pass as a small port.
            if (port > 65535) return false;
          }
          const auto value = static_cast<std::uint16_t>(port);
          url_.port_ = value == default_port(url_.scheme_) ? std::nullopt
                                                           : std::optional<std::uint16_t>(value);
          buffer_.clear();
        }
        state_ = State::path_start;
        --pointer_;
      } else {
        return false;
      }
      return true;

    case State::path_start:
      if (special()) {
        state_ = State::path;
        if (c != '/' && c != '\\') --pointer_;
      } else if (!override_ && c == '?') {
        url_.query_.emplace();
        state_ = State::query;
      } else if (!override_ && c == '#') {
        url_.fragment_.emplace();
        state_ = State::fragment;
      } else if (c != eof) {
        state_ = State::path;
        if (c != '/') --pointer_;
      } else if (override_ && !url_.host_) {
        segments_.emplace_back();
      }
      return true;

    case State::path: {
      const bool slash = c == '/' || (special() && c == '\\');
      if (c == eof || slash || (!override_ && (c == '?' || c == '#'))) {
        if (is_double_dot(buffer_)) {
          shorten_path();
          // A dot segment at the very end leaves an empty segment behind, which keeps the final
          // slash: "/a/b/.." and "/a/." both become "/a/".
          if (!slash) segments_.emplace_back();
        } else if (is_single_dot(buffer_)) {
          if (!slash) segments_.emplace_back();
        } else {
          segments_.push_back(buffer_);
        }
        buffer_.clear();
        if (c == '?') {
          url_.query_.emplace();
          state_ = State::query;
        } else if (c == '#') {
          url_.fragment_.emplace();
          state_ = State::fragment;
        }
      } else {
        append_encoded(buffer_, c, in_path_set);
      }
      return true;
    }

    case State::opaque_path:
      if (c == '?') {
        url_.query_.emplace();
        state_ = State::query;
      } else if (c == '#') {
        url_.fragment_.emplace();
        state_ = State::fragment;
      } else if (c != eof) {
        append_encoded(url_.path_, c, in_c0_control_set);
      }
      return true;

    case State::query:
      if (c == '#' || c == eof) {
        append_percent_encoded(*url_.query_, buffer_,
                               special() ? in_special_query_set : in_query_set);
        buffer_.clear();
        if (c == '#') {
          url_.fragment_.emplace();
          state_ = State::fragment;
        }
      } else {
        buffer_ += static_cast<char>(c);
      }
      return true;

    case State::fragment:
      // No byte leads out of this state: a further "#" is part of the fragment and is not encoded.
      if (c != eof) append_encoded(*url_.fragment_, c, in_fragment_set);
      return true;
  }
  return false;
}

std::optional<Url> Url::parse(std::string_view input, const Url* base) {
  Url url;
  UrlParser parser(prepare_input(input, true), url, base, UrlParser::State::scheme_start, false);
  if (!parser.run()) return std::nullopt;
  return url;
}

std::optional<std::string_view> Url::query() const {
  if (!query_) return std::nullopt;
  return std::string_view(*query_);
}

std::optional<std::string_view> Url::fragment() const {
  if (!fragment_) return std::nullopt;
  return std::string_view(*fragment_);
}

void Url::set_path(std::string_view path) {
  if (opaque_path_) return;
  // Works on a copy, so this URL changes only when the run succeeds. The path is cleared before
  // the parser is made, because its constructor would otherwise take over the old segments and the
  // new ones would be added after them.
  Url changed = *this;
  changed.path_.clear();
  UrlParser parser(prepare_input(path, false), changed, nullptr, UrlParser::State::path_start,
                   true);
  if (parser.run()) *this = std::move(changed);
}

void Url::set_query(std::optional<std::string_view> query) {
  if (!query) {
    query_.reset();
    // Spaces at the end of an opaque path are kept only before a "?" or "#"; without one they
    // would be stripped when the text is read again, which would then be another URL.
    if (opaque_path_ && !fragment_) {
      // A path of nothing but spaces is emptied too, as npos + 1 is 0.
      path_.erase(path_.find_last_not_of(' ') + 1);
    }
  } else {
    query_.emplace();
    append_percent_encoded(*query_, prepare_input(*query, false),
                           is_special() ? in_special_query_set : in_query_set);
  }
  update_href();
}

std::optional<Url> Url::join_plain_path(const Url& base, std::string_view relative) {
  // A leading "/" replaces the base's path and "//" its host; a ":" could end a scheme.
  if (relative.empty() || relative.front() == '/' || !base.is_special() || base.opaque_path_ ||
      !base.path_.starts_with('/')) {
    return std::nullopt;
  }
  std::size_t segment_start = 0;
  // Runs one step past the end, so that the last segment is checked like those before a slash.
  for (std::size_t i = 0; i <= relative.size(); ++i) {
    if (i == relative.size() || relative[i] == '/') {
      const std::string_view segment = relative.substr(segment_start, i - segment_start);
      if (segment == "." || segment == "..") return std::nullopt;
      segment_start = i + 1;
      continue;
    }
    const char c = relative[i];
    if (!is_alpha(c) && !is_digit(c) && c != '-' && c != '.' && c != '_' && c != '~') {
      return std::nullopt;
    }
  }
  Url joined = base;
  // The base's last segment gives way to the relative path, as in any relative reference.
  joined.path_.erase(joined.path_.rfind('/') + 1);
  // With the base path "/api/v1" and "users/7", the erase leaves "/api/" and the result is
  // "/api/users/7". The checks above let through only bytes that need no encoding and no dot
  // segments to resolve.
  joined.path_ += relative;
  joined.query_.reset();
  joined.fragment_.reset();
  joined.update_href();
  return joined;
}

bool Url::is_special() const { return is_special_scheme(scheme_); }

// A path that begins with "//" and has no host shows why the text must read back the same:
// "foo:/.//x" parses to the path "//x", and "/." is written in front of it again, which the parser
// drops as a single dot.
void Url::update_href() {
  href_ = scheme_ + ":";
  if (host_) {
    href_ += "//";
    if (!username_.empty() || !password_.empty()) {
      href_ += username_;
      if (!password_.empty()) href_ += ":" + password_;
      href_ += "@";
    }
    href_ += *host_;
    if (port_) href_ += ":" + std::to_string(*port_);
  } else if (!opaque_path_ && path_.starts_with("//")) {
    // Without it the first, empty segment would read back as the start of a host.
    href_ += "/.";
  }
  href_ += path_;
  if (query_) href_ += "?" + *query_;
  if (fragment_) href_ += "#" + *fragment_;
}

}  // namespace zelto::core
