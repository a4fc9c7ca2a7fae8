#pragma once
// Reading the published vectors of tests/testdata: hex, the JSON case files and the key = value
// text files, and the one filter that logs every case left out of this system's profile.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/hex.hpp"
#include "chat-e2e/crypto/bytes.hpp"

namespace zelto::test {

inline crypto::Bytes from_hex(std::string_view hex) {
  if (hex.size() % 2 != 0) throw std::invalid_argument("odd hex length");
  crypto::Bytes out(hex.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int high = base::hex_digit_value(hex[2 * i]);
    const int low = base::hex_digit_value(hex[2 * i + 1]);
    if (high < 0 || low < 0) throw std::invalid_argument("not a hex digit");
    out[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return out;
}

inline std::string to_hex(crypto::BytesView bytes) { return base::hex_lower(bytes); }

inline std::string testdata_text(const std::string& relative) {
  std::ifstream file(std::string(ZELTO_TESTDATA_DIR) + "/" + relative, std::ios::binary);
  if (!file) throw std::runtime_error("missing test data " + relative);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

inline nlohmann::json testdata_json(const std::string& relative) {
  return nlohmann::json::parse(testdata_text(relative));
}

inline std::string text_at(const nlohmann::json& object, const char* key) {
  return object.at(key).get<std::string>();
}

inline crypto::Bytes hex_at(const nlohmann::json& object, const char* key) {
  return from_hex(text_at(object, key));
}

// A file of `name = hex` lines, blank lines between cases: one map per case.
inline std::vector<std::map<std::string, std::string>> testdata_cases(const std::string& relative) {
  std::vector<std::map<std::string, std::string>> cases(1);
  std::istringstream lines(testdata_text(relative));
  for (std::string line; std::getline(lines, line);) {
    const auto equals = line.find(" = ");
    if (equals == std::string::npos) {
      if (!cases.back().empty()) cases.emplace_back();
      continue;
    }
    cases.back()[line.substr(0, equals)] = line.substr(equals + 3);
  }
  if (cases.back().empty()) cases.pop_back();
  return cases;
}

// The MLS vectors cover many suites; this system runs suite 1. Every other case is named in the
// test's output, never dropped silently.
inline bool in_suite_profile(const nlohmann::json& vector_case, std::string_view file,
                             std::size_t index) {
  const auto suite = vector_case.at("cipher_suite").get<int>();
  if (suite == 1) return true;
  std::printf("skipped %.*s case %zu: cipher suite %d is outside the profile\n",
              static_cast<int>(file.size()), file.data(), index, suite);
  return false;
}

}  // namespace zelto::test
