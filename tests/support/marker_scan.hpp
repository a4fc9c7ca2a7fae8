#pragma once
// Looks for secret markers where they must never be: what reached the server (every request's
// path, query, headers and body, every client frame of its sockets), the files under a home
// folder and the program's log. Random markers are put in every text, name and option a test
// sends encrypted; a marker found anywhere it is looked for is a leak. Each place is read as it
// is and through the decodings a leak could hide behind: JSON escapes, percent-encoding, and
// base64 in either alphabet at any offset (Upload-Metadata holds base64 values, and a body may
// carry base64 fields).

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/fake_server/fake_server.hpp"

namespace zelto::testing_support {

struct MarkerFinding {
  std::string marker;
  std::string where;  // "POST /v1/... body (base64)", a file's path, "log"
};

class MarkerScan {
 public:
  explicit MarkerScan(std::vector<std::string> markers) : markers_(std::move(markers)) {}

  // The findings so far.
  const std::vector<MarkerFinding>& findings() const { return findings_; }
  bool clean() const { return findings_.empty(); }
  std::string report() const {
    std::string out;
    for (const auto& f : findings_) out += "marker " + f.marker + " in " + f.where + "\n";
    return out;
  }

  // Raw, JSON-unescaped, percent-decoded and base64-decoded; one finding per marker and place,
  // naming the first form it showed in.
  void text(std::string_view where, std::string_view text) {
    std::vector<std::pair<std::string, std::string>> forms;
    forms.emplace_back("", std::string(text));
    forms.emplace_back(" (JSON-unescaped)", json_unescaped(text));
    forms.emplace_back(" (percent-decoded)", percent_decoded(text));
    for (auto& decoded : base64_runs(text)) forms.emplace_back(" (base64)", std::move(decoded));
    for (const auto& m : markers_) {
      for (const auto& [form, shown] : forms) {
        if (shown.find(m) == std::string::npos) continue;
        findings_.push_back({m, std::string(where) + form});
        break;
      }
    }
  }

  void requests(const std::vector<fake::CapturedRequest>& requests) {
    for (const auto& request : requests) {
      const std::string name = request.method + " " + request.path;
      text(name + " target", request.target);
      for (const auto& header : request.headers) {
        text(name + " header " + header.name, header.value);
      }
      text(name + " body", request.body);
    }
  }

  void frames(const std::vector<fake::FakeFrame>& frames) {
    for (const auto& frame : frames) text("a client frame", frame.data);
  }

  // Every regular file under `root` (temporary and cache folders included: pass them too),
  // but those `allowed` says may hold a marker (a file's own decrypted copy).
  void folder(const std::filesystem::path& root,
              const std::function<bool(const std::filesystem::path&)>& allowed = {}) {
    std::error_code error;
    if (!std::filesystem::exists(root, error)) return;
    for (auto it = std::filesystem::recursive_directory_iterator(
             root, std::filesystem::directory_options::skip_permission_denied, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (error) break;
      if (!it->is_regular_file(error) || (allowed && allowed(it->path()))) continue;
      std::ifstream in(it->path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
      text(it->path().string(), bytes);
    }
  }

  static std::string json_unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\\' || i + 1 == text.size()) {
        out += text[i];
        continue;
      }
      const char next = text[++i];
      switch (next) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          const auto unit = hex_value(text.substr(i + 1, 4));
          if (!unit) {
            out += "\\u";
            break;
          }
          i += 4;
          append_utf8(out, *unit);
          break;
        }
        default:
          out += next;
      }
    }
    return out;
  }

  static std::string percent_decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '%' && i + 2 < text.size()) {
        if (const auto byte = hex_value(text.substr(i + 1, 2))) {
          out += static_cast<char>(*byte);
          i += 2;
          continue;
        }
      }
      out += text[i];
    }
    return out;
  }

  // Every run of at least 8 characters of either base64 alphabet, decoded from each of its
  // first four offsets, so a marker encoded at any alignment inside a longer value shows.
  static std::vector<std::string> base64_runs(std::string_view text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
      if (sextet(text[i]) < 0) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < text.size() && sextet(text[end]) >= 0) ++end;
      if (end - i >= 8) {
        for (std::size_t offset = 0; offset < 4 && i + offset < end; ++offset) {
          out.push_back(base64_decoded(text.substr(i + offset, end - i - offset)));
        }
      }
      i = end;
    }
    return out;
  }

 private:
  // Both alphabets: '+' and '-' are 62, '/' and '_' are 63.
  static int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
  }

  static std::string base64_decoded(std::string_view run) {
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (const char c : run) {
      bits = (bits << 6) | static_cast<unsigned>(sextet(c));
      count += 6;
      if (count >= 8) {
        count -= 8;
        out += static_cast<char>((bits >> count) & 0xff);
      }
    }
    return out;
  }

  static std::optional<unsigned> hex_value(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    unsigned value = 0;
    for (const char c : digits) {
      unsigned digit = 0;
      if (c >= '0' && c <= '9')
        digit = static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f')
        digit = static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        digit = static_cast<unsigned>(c - 'A' + 10);
      else
        return std::nullopt;
      value = value * 16 + digit;
    }
    return value;
  }

  // A lone surrogate is written as its own three bytes: the scan only needs the ASCII markers.
  static void append_utf8(std::string& out, unsigned unit) {
    if (unit < 0x80) {
      out += static_cast<char>(unit);
    } else if (unit < 0x800) {
      out += static_cast<char>(0xc0 | (unit >> 6));
      out += static_cast<char>(0x80 | (unit & 0x3f));
    } else {
      out += static_cast<char>(0xe0 | (unit >> 12));
      out += static_cast<char>(0x80 | ((unit >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (unit & 0x3f));
    }
  }

  std::vector<std::string> markers_;
  std::vector<MarkerFinding> findings_;
};

}  // namespace zelto::testing_support
